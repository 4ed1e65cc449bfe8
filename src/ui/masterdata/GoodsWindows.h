#pragma once
#include "masterdata/Goods.h"
#include "masterdata/MasterList.h"
#include "masterdata/RecordDialog.h"

class QComboBox;
class QLineEdit;

namespace kv::ui {

class ButtonEdit;

// "商品资料管理": the goods, at most the first 50 of the class or search shown, by code.
class TfrmZlSp : public ClassedMasterList {
    Q_OBJECT
public:
    explicit TfrmZlSp(Tdm& dm, const MasterDataServices& services = {}, QWidget* parent = nullptr);
    QToolButton* btnBarcode() const { return m_btnBarcode; }

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    RuleResult deleteRow(const QString& key, const Answers& answers) override;
    void applyFilter(const grid::Filter& filter) override;
    grid::SearchSource searchSource() const override;

private:
    QToolButton* m_btnBarcode;
};

// The goods record dialog.
class TfrmEditSp : public RecordDialogOf<masterdata::GoodsInput> {
    Q_OBJECT
public:
    explicit TfrmEditSp(Tdm& dm, QWidget* parent = nullptr);

    QLineEdit *edtSN, *edtName, *edtIMCode, *edtPrice, *edtOutPrice, *edtHi, *edtLow, *edtNote;
    ButtonEdit *edtClass, *edtKg, *edtColor, *edtPinPai, *edtDw;
    QComboBox* cbbState;

protected:
    void startOver() override;
};

} // namespace kv::ui
