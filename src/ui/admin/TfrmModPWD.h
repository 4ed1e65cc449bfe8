/*
 * Declares the password-change dialog; accessors reach every box and button, and save is the
 * single action behind the save button.
 */
#pragma once
#include "forms/base/TfrmBase.h"

class QLineEdit;
class QPushButton;

namespace kv::ui {

// "修改当前用户密码": the current operator changes their own password.
class TfrmModPWD : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmModPWD(Tdm& tdm, QWidget* parent = nullptr);

    QLineEdit* edtUserCode() const { return m_edtUserCode; }
    QLineEdit* edtUserName() const { return m_edtUserName; }
    QLineEdit* edtOldPwd() const { return m_edtOldPwd; }
    QLineEdit* edtNewPwd() const { return m_edtNewPwd; }
    QLineEdit* edtNewPwd2() const { return m_edtNewPwd2; }
    QPushButton* btnSave() const { return m_btnSave; }
    QPushButton* btnClose() const { return m_btnClose; }

private:
    // Checks and stores through the admin helpers; a refusal or an exception leaves the dialog
    // open for another try.
    void save();

    QLineEdit* m_edtUserCode;
    QLineEdit* m_edtUserName;
    QLineEdit* m_edtOldPwd;
    QLineEdit* m_edtNewPwd;
    QLineEdit* m_edtNewPwd2;
    QPushButton* m_btnSave;
    QPushButton* m_btnClose;
};

} // namespace kv::ui
