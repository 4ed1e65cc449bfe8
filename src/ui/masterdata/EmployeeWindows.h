/*
 * Declares the employee list window and the employee record dialog. TfrmZlEmployee fills in only
 * two hooks of ClassedMasterList: making the dialog and deleting a row. TfrmEditEmployee is a
 * RecordDialogOf<EmployeeInput>. Its constructor creates its controls once and keeps them in the
 * private pointers, which the accessors hand out to other code.
 */
#pragma once
#include "masterdata/Employees.h"
#include "masterdata/MasterList.h"
#include "masterdata/RecordDialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace kv::ui {

class ButtonEdit;

// "公司职员信息管理": the employees.
class TfrmZlEmployee : public ClassedMasterList {
    Q_OBJECT
public:
    // With the default empty services the list opens without an import command.
    explicit TfrmZlEmployee(Tdm& dm, const MasterDataServices& services = {}, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    // The key is the EmpCode text of the current row, and answers carries the replies to earlier
    // prompts during an askAndRetry round.
    RuleResult deleteRow(const QString& key, const Answers& answers) override;
};

// The employee record dialog.
class TfrmEditEmployee : public RecordDialogOf<masterdata::EmployeeInput> {
    Q_OBJECT
public:
    explicit TfrmEditEmployee(Tdm& dm, QWidget* parent = nullptr);

    // The record's fields, by the names of their controls.
    QLineEdit* edtName() const { return m_edtName; }
    QLineEdit* edtIMCode() const { return m_edtIMCode; }
    QLineEdit* edtPhone() const { return m_edtPhone; }
    QLineEdit* edtAddr() const { return m_edtAddr; }
    QComboBox* cbbSex() const { return m_cbbSex; }
    QComboBox* cbbState() const { return m_cbbState; }
    QDateEdit* edtInDate() const { return m_edtInDate; }
    QPlainTextEdit* edtNote() const { return m_edtNote; }
    ButtonEdit* edtClass() const { return m_edtClass; }
    QCheckBox* chkDefault() const { return m_chkDefault; }

protected:
    // Resets the check box and both fixed lists for the next record.
    void startOver() override;

private:
    // Null until the constructor assigns them. The widgets are parented to the dialog's form, so
    // these pointers do not own them.
    QLineEdit* m_edtName = nullptr;
    QLineEdit* m_edtIMCode = nullptr;
    QLineEdit* m_edtPhone = nullptr;
    QLineEdit* m_edtAddr = nullptr;
    QComboBox* m_cbbSex = nullptr;
    QComboBox* m_cbbState = nullptr;
    QDateEdit* m_edtInDate = nullptr;
    QPlainTextEdit* m_edtNote = nullptr;
    ButtonEdit* m_edtClass = nullptr;
    QCheckBox* m_chkDefault = nullptr;
};

} // namespace kv::ui
