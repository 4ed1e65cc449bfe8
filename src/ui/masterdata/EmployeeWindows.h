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
    explicit TfrmZlEmployee(Tdm& dm, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    bool deleteRow(const QString& key) override;
};

// The employee record dialog.
class TfrmEditEmployee : public MasterRecordDialog {
    Q_OBJECT
public:
    explicit TfrmEditEmployee(Tdm& dm, QWidget* parent = nullptr);

    QLineEdit *edtName, *edtIMCode, *edtPhone, *edtAddr;
    QComboBox *cbbSex, *cbbState;
    QDateEdit* edtInDate;
    QPlainTextEdit* edtNote;
    ButtonEdit* edtClass;
    QCheckBox* chkDefault;

protected:
    bool CheckInput() override;
    bool SaveNewRecord() override;
    bool SaveEditedRecord() override;
    bool LoadRecord(const QString& ACode) override;

private:
    masterdata::EmployeeInput input() const;
    void fill(const masterdata::EmployeeInput& in);
};

} // namespace kv::ui
