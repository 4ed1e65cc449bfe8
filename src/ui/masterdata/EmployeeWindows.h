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
    explicit TfrmZlEmployee(Tdm& dm, const MasterDataServices& services = {}, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    RuleResult deleteRow(const QString& key, const Answers& answers) override;
};

// The employee record dialog.
class TfrmEditEmployee : public RecordDialogOf<masterdata::EmployeeInput> {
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
    void startOver() override;
};

} // namespace kv::ui
