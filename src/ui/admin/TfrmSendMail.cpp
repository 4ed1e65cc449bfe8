/*
 * Feedback dialog: the operator's contact details and problem text are checked by the core, then
 * sent through the configured mail settings while a wait cursor shows. A rule failure returns
 * focus to the field at fault. A send failure keeps every field for another try, and only success
 * accepts the dialog.
 */
#include "admin/TfrmSendMail.h"

#include "admin/DialogParts.h"
#include "admin/FeedbackMail.h"
#include "admin/WaitCursor.h"
#include "common/Prompter.h"
#include "session/Tdm.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmSendMail::TfrmSendMail(Tdm& tdm, QWidget* parent) : TfrmBase(parent, &tdm)
{
    setObjectName(QStringLiteral("TfrmSendMail"));
    setWindowTitle(QStringLiteral("问题反馈"));
    m_mail = newEdit(this, "edtMail", 100);
    m_qq = newEdit(this, "edtQQ", 20);
    m_company = newEdit(this, "edtCompany", 100);
    m_phone = newEdit(this, "edtPhone", 50);
    m_problem = new QPlainTextEdit(this);
    m_problem->setObjectName(QStringLiteral("memoProblem"));
    m_problem->setMinimumHeight(160);
    m_status = new QLabel(QStringLiteral("就绪："), this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_btnSubmit = newButton(this, "btnSubmit", QStringLiteral("提交(&S)"));
    m_btnClose = newButton(this, "btnClose", QStringLiteral("关闭(&C)"));

    auto* note = new QLabel(QStringLiteral("为了更好地答复您的反馈，请认真填写以下信息，谢谢！"), this);
    note->setStyleSheet(QStringLiteral("color: rgb(0, 64, 160);"));
    auto* form = new QFormLayout;
    form->addRow(note);
    form->addRow(QStringLiteral("您的邮箱地址："), m_mail);
    form->addRow(QStringLiteral("QQ号码："), m_qq);
    form->addRow(QStringLiteral("公司名称："), m_company);
    form->addRow(QStringLiteral("联系电话："), m_phone);
    form->addRow(QStringLiteral("问题描述："), m_problem);
    form->addRow(m_status);
    layOutDialog(this, form, {m_btnSubmit, m_btnClose});
    resize(460, 420);

    connect(m_btnSubmit, &QPushButton::clicked, this, [this] { guarded([this] { submit(); }); });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSendMail::submit()
{
    const admin::Feedback f{m_mail->text(), m_qq->text(), m_company->text(), m_phone->text(), m_problem->toPlainText()};
    // A truthy RuleResult means the input is refused. Its field names the input to return to:
    // "email" means the mail box, and any other value means the problem text.
    if (const RuleResult r = admin::checkFeedback(f)) {
        ShowWarning(r.message);
        if (r.field == QLatin1String("email")) m_mail->setFocus();
        else m_problem->setFocus();
        return;
    }
    m_status->setText(QStringLiteral("正在提交......"));
    // Lets the status text paint before the blocking send starts.
    QCoreApplication::processEvents();
    RuleResult r;
    {
        // Limited to the send so the normal cursor is back before any message box appears.
        WaitCursor wait;
        r = admin::sendFeedback(dm().settings, f);
    }
    if (r) {
        // What was typed stays, to send again or to copy into a mail by hand.
        m_status->setText(QStringLiteral("就绪："));
        // The status goes back to ready and the dialog stays open with its fields.
        ShowError(r.message);
        return;
    }
    m_status->setText(QStringLiteral("提交成功。"));
    ShowTip(QStringLiteral("您的反馈已成功提交给Tessaline软件科技客服中心，感谢您对我们产品的支持。"));
    // Accepting only on success lets the caller tell a sent report from a closed window.
    accept();
}

} // namespace kv::ui
