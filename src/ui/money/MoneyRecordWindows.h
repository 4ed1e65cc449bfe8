/*
 * Declares two kinds of money record dialogs and the lists that open them: the advance bill dialog
 * with its receipt-side and payment-side lists, and the opening balance dialog with its receivable
 * and payable lists. Each concrete list class only looks up the record type of its own window kind
 * and passes it, with its BillServices, to a shared list base that keeps both. Dialogs expose
 * their input widgets through read-only accessors and take their BillServices by value.
 */
#pragma once
#include "forms/base/BillServices.h"
#include "forms/base/WindowKind.h"
#include "masterdata/MasterList.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace kv::ui {

// The advance bill dialog (预收款单 / 预付款单): account, partner, handler, amount and
// summary; saved as a draft, then audited here or in its list.
class TfrmYsYfMoneyBill : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    TfrmYsYfMoneyBill(Tdm& dm, int billType, BillServices services = {}, QWidget* parent = nullptr);

    // The bill type given to the constructor.
    int m_billType;
    bool m_ifSave = false;

    void AddRecord() override;
    void EditRecord(const QString& code) override;
    void ViewRecord(const QString& code) override;
    // "保存(&S)" and "审核(&Y)" of this dialog.
    void saveBill();
    // The dialog's audit action, offered by the button behind btnSh.
    void auditBill();

    QDateEdit* dDate() const { return m_date; }
    QComboBox* cbbBank() const { return m_bank; }
    QLineEdit* edtCustom() const { return m_custom; }
    QLineEdit* edtEmp() const { return m_emp; }
    QLineEdit* edtMoney() const { return m_money; }
    QLineEdit* edtNote() const { return m_note; }
    QPushButton* btnSh() const { return m_btnSh; }

protected:
    bool loadRecord(const QString& code) override;

private:
    void clearForNew();

    // Taken by value in the constructor and held for the dialog's lifetime.
    BillServices m_services;
    QDateEdit* m_date;
    QComboBox* m_bank;
    QLineEdit *m_custom, *m_emp, *m_money, *m_note;
    QPushButton* m_btnSh;
};

// "预收款单据管理" (TfrmYsYfMoney) and "预付款单据管理" (TfrmRfMoney): the advance bills
// of one type with 审核 and 去审.
class TfrmAdvanceList : public PlainMasterList {
    Q_OBJECT
public:
    TfrmAdvanceList(Tdm& dm, int billType, BillServices services, QWidget* parent);

    // The list's two audit actions, named as they stand.
    void ConfirRecord();
    void CancelRecord();
    void EditRecord() override;

protected:
    // Builds the dialog the list opens for adding, editing and viewing rows.
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    // Answers are the keys already confirmed, so a rule that asks can be retried with them.
    RuleResult deleteRow(const QString& key, const Answers& answers) override;

private:
    // The record type handed over by the concrete list, kept to tell the two lists apart.
    int m_type;
    BillServices m_services;
};

class TfrmYsYfMoney : public TfrmAdvanceList {
    Q_OBJECT
public:
    // Differs from TfrmRfMoney only in the window kind whose recordType it passes.
    explicit TfrmYsYfMoney(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr) : TfrmAdvanceList(dm, windowKind<TfrmYsYfMoney>().recordType, std::move(services), parent) {}
};
class TfrmRfMoney : public TfrmAdvanceList {
    Q_OBJECT
public:
    explicit TfrmRfMoney(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr) : TfrmAdvanceList(dm, windowKind<TfrmRfMoney>().recordType, std::move(services), parent) {}
};

// The opening balance dialog of both lists; m_billType 1 receivable, 2 payable.
class TfrmEditInitMoney : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    TfrmEditInitMoney(Tdm& dm, int billType, BillServices services = {}, QWidget* parent = nullptr);

    // The constructor's bill type, 1 or 2 as the class comment gives.
    int m_billType;
    void AddRecord() override;
    // A new record always has its code: the next one is shown after each save.
    void startNewRecord() override;

    QDateEdit* dDate() const { return m_date; }
    QLineEdit* edtCustom() const { return m_custom; }
    QLineEdit* edtEmp() const { return m_emp; }
    QLineEdit* edtMoney() const { return m_money; }
    QLineEdit* edtNote() const { return m_note; }

protected:
    bool CheckInput() override;
    // Saving a new record and saving an edited one are both declared next to a private write whose
    // flag is named adding.
    bool SaveNewRecord() override;
    bool SaveEditedRecord() override;
    bool loadRecord(const QString& code) override;

private:
    void prepareNew();
    bool write(bool adding);

    BillServices m_services;
    QDateEdit* m_date;
    QLineEdit *m_custom, *m_emp, *m_money, *m_note;
};

// "应收账款期初管理" (TfrmYsMoney) and "应付账款期初管理" (TfrmYfMoney).
class TfrmInitMoneyList : public PlainMasterList {
    Q_OBJECT
public:
    TfrmInitMoneyList(Tdm& dm, int billType, BillServices services, QWidget* parent);
    void EditRecord() override;

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    RuleResult deleteRow(const QString& key, const Answers& answers) override;

private:
    int m_type;
    BillServices m_services;
};

class TfrmYsMoney : public TfrmInitMoneyList {
    Q_OBJECT
public:
    // The two opening balance lists share all behaviour and differ only in the window kind looked
    // up here.
    explicit TfrmYsMoney(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr) : TfrmInitMoneyList(dm, windowKind<TfrmYsMoney>().recordType, std::move(services), parent) {}
};
class TfrmYfMoney : public TfrmInitMoneyList {
    Q_OBJECT
public:
    explicit TfrmYfMoney(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr) : TfrmInitMoneyList(dm, windowKind<TfrmYfMoney>().recordType, std::move(services), parent) {}
};

} // namespace kv::ui
