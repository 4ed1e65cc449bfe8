#pragma once
#include "masterdata/BankAccounts.h"
#include "masterdata/MasterList.h"
#include "masterdata/RecordDialog.h"

class QLineEdit;

namespace kv::ui {

// "银行帐户资料管理": the bank accounts money bills go through.
class TfrmZlBank : public PlainMasterList {
    Q_OBJECT
public:
    explicit TfrmZlBank(Tdm& dm, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    RuleResult deleteRow(const QString& key, const Answers& answers) override;
};

// The bank account dialog; the account number is its code field; opened with the iID.
class TfrmEditBank : public RecordDialogOf<masterdata::BankInput> {
    Q_OBJECT
public:
    explicit TfrmEditBank(Tdm& dm, QWidget* parent = nullptr);

    QLineEdit *edtName, *edtMan, *edtAddr, *edtInitMoney, *edtNote;

protected:
    void loaded() override;
};

} // namespace kv::ui
