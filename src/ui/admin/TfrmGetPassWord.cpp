/*
 * Password recovery in two steps. Leaving the code box looks up that operator's stored question.
 * submit() checks the fields with checkRecoveryInput, verifies the answer, then prompts twice for
 * a new password and writes it through resetPasswordByAnswer. Database exceptions become error
 * messages, and the dialog stays open in every case.
 */
#include "admin/TfrmGetPassWord.h"

#include "admin/DialogParts.h"
#include "admin/Login.h"
#include "admin/Operators.h"
#include "common/Prompter.h"
#include "session/Tdm.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kv::ui {

namespace {
const QString kTitle = QStringLiteral("找回密码");
}

TfrmGetPassWord::TfrmGetPassWord(Tdm& tdm, QWidget* parent) : TfrmBase(parent, &tdm)
{
    setWindowTitle(kTitle);
    setObjectName(QStringLiteral("TfrmGetPassWord"));
    m_edtUserCode = newEdit(this, "edtUserCode");
    m_edtWenTi = newEdit(this, "edtWenTi");
    m_edtDaan = newEdit(this, "edtDaan");
    m_btnOK = newButton(this, "btnOK", QStringLiteral("提交(&Y)"));
    m_btnClose = newButton(this, "btnClose", QStringLiteral("关闭(&C)"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户编码"), m_edtUserCode);
    form->addRow(QStringLiteral("密码提示问题"), m_edtWenTi);
    form->addRow(QStringLiteral("密码提示答案"), m_edtDaan);
    layOutDialog(this, form, {m_btnOK, m_btnClose});

    // editingFinished fires on Enter or when the box loses focus.
    connect(m_edtUserCode, &QLineEdit::editingFinished, this, &TfrmGetPassWord::showQuestion);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmGetPassWord::submit);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmGetPassWord::showQuestion()
{
    // A blank code is skipped so that tabbing through does not query. An empty result leaves the
    // question box as it is.
    if (m_edtUserCode->text().trimmed().isEmpty()) return;
    try {
        const QString question = admin::storedQuestion(dm().con(), m_edtUserCode->text());
        if (!question.isEmpty()) m_edtWenTi->setText(question);
    } catch (const std::exception& e) {
        ShowError(errorText(e));
    }
}

void TfrmGetPassWord::submit()
{
    const QString code = m_edtUserCode->text();
    const QString question = m_edtWenTi->text();
    const QString answer = m_edtDaan->text();
    if (auto refusal = admin::checkRecoveryInput(code, question, answer)) {
        ShowWarning(refusal->message);
        // Moves focus to the box the refusal names; any field other than Code or Question means
        // the answer box.
        QLineEdit* field = refusal->field == admin::RecoveryField::Code       ? m_edtUserCode
                         : refusal->field == admin::RecoveryField::Question ? m_edtWenTi
                                                                              : m_edtDaan;
        field->setFocus();
        return;
    }
    try {
        if (!admin::recoveryAnswerMatches(dm().con(), code, question, answer)) {
            ShowWarning(QStringLiteral("密码找回失败，请正确填入您的信息。"));
            return;
        }
        // The stored password cannot be shown (only its hash is kept): a new one is set.
        const auto first = prompter().inputText(kTitle, QStringLiteral("请输入新密码："), QString(), true);
        // Cancelling either prompt returns no value and ends the attempt quietly.
        if (!first) return;
        const auto second = prompter().inputText(kTitle, QStringLiteral("请再次输入新密码："), QString(), true);
        if (!second) return;
        // The comparison and the validity check use trimmed text, while resetPasswordByAnswer
        // receives the first entry as typed.
        if (first->trimmed() != second->trimmed()) {
            ShowWarning(QStringLiteral("两次输入的新密码不一致，请重新输入。"));
            return;
        }
        if (!admin::isValidPassword(first->trimmed())) {
            ShowWarning(QStringLiteral("非法的密码字符。"));
            return;
        }
        // The code, question and answer are passed again, and false gives the same message as a
        // wrong answer.
        if (!admin::resetPasswordByAnswer(dm().con(), code, question, answer, *first)) {
            ShowWarning(QStringLiteral("密码找回失败，请正确填入您的信息。"));
            return;
        }
        ShowTip(QStringLiteral("恭喜您！密码已找回成功，请记住新密码。"));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("找回失败：") + errorText(e));
    }
}

} // namespace kv::ui
