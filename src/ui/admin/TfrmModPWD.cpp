/*
 * Lets the current operator change their own password. The code and name are copied from the
 * session's current operator into read-only boxes, and save passes the code, the old password and
 * the new one typed twice to admin::changePassword. No refusal means success: a tip is shown and
 * the dialog accepts. A refusal is shown and moves focus to the old-password box or, for a
 * confirmation refusal, to the selected confirmation box. Any exception becomes an error message
 * and the dialog stays open.
 */
#include "admin/TfrmModPWD.h"

#include "admin/DialogParts.h"
#include "admin/Login.h"
#include "common/Prompter.h"
#include "session/Tdm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kv::ui {

TfrmModPWD::TfrmModPWD(Tdm& tdm, QWidget* parent) : TfrmBase(parent, &tdm)
{
    setWindowTitle(QStringLiteral("修改当前用户密码"));
    setObjectName(QStringLiteral("TfrmModPWD"));
    m_edtUserCode = newEdit(this, "edtUserCode");
    m_edtUserCode->setReadOnly(true);
    // save sends this box's text, so the change applies to the operator who was current when the
    // dialog was built.
    m_edtUserCode->setText(tdm.currentOperator.code);
    m_edtUserName = newEdit(this, "edtUserName");
    m_edtUserName->setReadOnly(true);
    m_edtUserName->setText(tdm.currentOperator.name);
    m_edtOldPwd = newEdit(this, "edtOldPwd", 20, true);
    m_edtNewPwd = newEdit(this, "edtNewPwd", 20, true);
    m_edtNewPwd2 = newEdit(this, "edtNewPwd2", 20, true);
    m_btnSave = newButton(this, "btnSave", QStringLiteral("保存(&S)"));
    m_btnClose = newButton(this, "btnClose", QStringLiteral("关闭(&C)"));

    auto* user = new QHBoxLayout;
    user->addWidget(m_edtUserCode);
    user->addWidget(m_edtUserName);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("当前用户"), user);
    form->addRow(QStringLiteral("旧密码"), m_edtOldPwd);
    form->addRow(QStringLiteral("新密码"), m_edtNewPwd);
    form->addRow(QStringLiteral("确认新密码"), m_edtNewPwd2);
    layOutDialog(this, form, {m_btnSave, m_btnClose});

    connect(m_btnSave, &QPushButton::clicked, this, &TfrmModPWD::save);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    m_edtOldPwd->setFocus();
}

void TfrmModPWD::save()
{
    try {
        const auto refusal = admin::changePassword(dm().con(), m_edtUserCode->text(), m_edtOldPwd->text(),
                                                   m_edtNewPwd->text(), m_edtNewPwd2->text());
        if (!refusal) {
            ShowTip(QStringLiteral("已成功修改当前用户密码，请您记住新密码。"));
            accept();
            return;
        }
        ShowWarning(refusal->message);
        if (refusal->field == admin::PasswordField::OldPassword) m_edtOldPwd->setFocus();
        if (refusal->field == admin::PasswordField::Confirm) {
            m_edtNewPwd2->selectAll();
            m_edtNewPwd2->setFocus();
        }
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("修改失败，错误信息：") + errorText(e));
    }
}

} // namespace kv::ui
