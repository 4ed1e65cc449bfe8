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

    // The record's fields, by the names of their controls.
    QLineEdit* edtName() const { return m_edtName; }
    QLineEdit* edtMan() const { return m_edtMan; }
    QLineEdit* edtAddr() const { return m_edtAddr; }
    QLineEdit* edtInitMoney() const { return m_edtInitMoney; }
    QLineEdit* edtNote() const { return m_edtNote; }

protected:
    void loaded() override;

private:
    QLineEdit* m_edtName = nullptr;
    QLineEdit* m_edtMan = nullptr;
    QLineEdit* m_edtAddr = nullptr;
    QLineEdit* m_edtInitMoney = nullptr;
    QLineEdit* m_edtNote = nullptr;
};

} // namespace kv::ui
