#pragma once
#include "forms/base/TfrmBaseInput.h"

namespace kv::ui {

// Mode of a record dialog or bill window.
enum TOpType { otAdd = 0, otEdit = 1, otView = 2 };

// The base of the master-data record dialogs (goods, partners, employees, warehouses,
// fee items, banks, opening balances). It owns the add/edit/view flow and its messages;
// a concrete dialog adds its fields, reads a record (loadRecord), checks the input and
// writes the record.
class TfrmBaseBaseInfoInput : public TfrmBaseInput {
    Q_OBJECT
public:
    explicit TfrmBaseBaseInfoInput(Tdm& dm, QWidget* parent = nullptr);

    TOpType opt() const { return m_opt; }

    // Prepares a new record and shows the dialog modally.
    virtual void AddRecord();
    // Loads the record with that code and shows the dialog modally (nothing is shown when
    // loadRecord finds no record).
    virtual void EditRecord(const QString& code);
    virtual void ViewRecord(const QString& code);

    // The "保存(&S)" steps, also run by the button.
    void save();
    // The "新增(&A)" steps, also run by the button and after a save in add mode.
    virtual void startNewRecord();

protected:
    // Writes the new record; on a database error cancels it, shows "提示：" + message with
    // ShowWarning and returns false. The base writes nothing.
    virtual bool SaveNewRecord() { return true; }
    virtual bool SaveEditedRecord() { return true; }
    // Checks the fields in a fixed order; on the first failure shows the rule's warning,
    // focuses the field and returns false, which ends the save silently.
    virtual bool CheckInput() { return true; }
    // Fills the fields from the record with that code; false when there is none.
    virtual bool loadRecord(const QString& code) { return true; }

    // The next automatic code for this dialog ("frmEditSp", "frmEditCustom",
    // "frmEditEmployee" with their settings on); empty otherwise.
    QString automaticCode() const;

    void showEvent(QShowEvent* event) override;

    TOpType m_opt = otAdd;

private:
    bool m_tabsOrdered = false;
};

} // namespace kv::ui
