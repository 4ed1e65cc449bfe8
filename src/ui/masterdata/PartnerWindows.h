#pragma once
#include "masterdata/MasterList.h"
#include "masterdata/Partners.h"
#include "masterdata/RecordDialog.h"

class QComboBox;
class QLineEdit;

namespace kv::ui {

class ButtonEdit;

// "客户,供应商资料管理": customers and suppliers.
class TfrmZlCustom : public ClassedMasterList {
    Q_OBJECT
public:
    explicit TfrmZlCustom(Tdm& dm, const MasterDataServices& services = {}, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    RuleResult deleteRow(const QString& key, const Answers& answers) override;
};

// The partner record dialog.
class TfrmEditCustom : public RecordDialogOf<masterdata::PartnerInput> {
    Q_OBJECT
public:
    explicit TfrmEditCustom(Tdm& dm, QWidget* parent = nullptr);

    QLineEdit *edtName, *edtIMCode, *edtMan, *edtPhone, *edtFax, *edtAddr, *edtEmail, *edtUrl, *edtBank, *edtAccNo, *edtTaxNo,
        *edtNote, *edtPrice;
    QComboBox* cbbState;
    ButtonEdit* edtClass;

protected:
    void startOver() override;
};

} // namespace kv::ui
