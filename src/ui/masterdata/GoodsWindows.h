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
    explicit TfrmZlSp(Tdm& dm, QWidget* parent = nullptr);
    QToolButton* btnBarcode() const { return m_btnBarcode; }

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    bool deleteRow(const QString& key) override;
    void applyFilter(const grid::Filter& filter) override;

private:
    QToolButton* m_btnBarcode;
};

// The goods record dialog.
class TfrmEditSp : public MasterRecordDialog {
    Q_OBJECT
public:
    explicit TfrmEditSp(Tdm& dm, QWidget* parent = nullptr);

    QLineEdit *edtSN, *edtName, *edtIMCode, *edtPrice, *edtOutPrice, *edtHi, *edtLow, *edtNote;
    ButtonEdit *edtClass, *edtKg, *edtColor, *edtPinPai, *edtDw;
    QComboBox* cbbState;

protected:
    bool CheckInput() override;
    bool SaveNewRecord() override;
    bool SaveEditedRecord() override;
    bool LoadRecord(const QString& ACode) override;

private:
    masterdata::GoodsInput input() const;
    void fill(const masterdata::GoodsInput& in);
};

} // namespace kv::ui
