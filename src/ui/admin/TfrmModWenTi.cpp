/*
 * Changes the current operator's password-hint question and answer. newQuestionBox builds editable
 * lists of the known questions that start with nothing chosen. formShow proposes the stored
 * question for the operator, whose code is recovered from the label in the read-only user box.
 * save sends that code with the password and the old and new questions and answers to
 * admin::changeQuestion. A refusal is shown and the dialog stays open; otherwise it confirms and
 * accepts. Exceptions in save are shown as errors.
 */
#include "admin/TfrmModWenTi.h"

#include "admin/DialogParts.h"
#include "admin/Login.h"
#include "common/OperatorCommon.h"
#include "common/Prompter.h"
#include "session/Tdm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kv::ui {

QComboBox* newQuestionBox(QWidget* parent, const QString& objectName)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    // NoInsert keeps a typed question out of the list, while currentText still carries it, so the
    // offered choices never change.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(admin::passwordQuestions());
    // Index -1 leaves the box blank, rather than showing the first question as if it had been
    // chosen.
    box->setCurrentIndex(-1);
    box->setMinimumWidth(220);
    return box;
}

TfrmModWenTi::TfrmModWenTi(Tdm& tdm, QWidget* parent) : TfrmBase(parent, &tdm)
{
    setWindowTitle(QStringLiteral("修改当前操作员的密码提示问题"));
    setObjectName(QStringLiteral("TfrmModWenTi"));
    m_edtUser = newEdit(this, "edtUser");
    m_edtUser->setReadOnly(true);
    m_edtUser->setText(admin::operatorLabel(tdm.currentOperator));
    m_edtPassWord = newEdit(this, "edtPassWord", 0, true);
    m_cbbOldWenTi = newQuestionBox(this, QStringLiteral("cbbOldWenTi"));
    m_cbbNewWenTi = newQuestionBox(this, QStringLiteral("cbbNewWenTi"));
    m_edtOldDaan = newEdit(this, "edtOldDaan");
    m_edtNewDaan = newEdit(this, "edtNewDaan");
    m_btnOK = newButton(this, "btnOK", QStringLiteral("确定(&Y)"));
    m_btnCancel = newButton(this, "btnCancel", QStringLiteral("取消(&C)"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("当前操作员"), m_edtUser);
    form->addRow(QStringLiteral("操作员密码"), m_edtPassWord);
    form->addRow(QStringLiteral("旧的密码问题"), m_cbbOldWenTi);
    form->addRow(QStringLiteral("旧的密码答案"), m_edtOldDaan);
    form->addRow(QStringLiteral("新的密码问题"), m_cbbNewWenTi);
    form->addRow(QStringLiteral("新的密码答案"), m_edtNewDaan);
    layOutDialog(this, form, {m_btnOK, m_btnCancel});

    connect(m_btnOK, &QPushButton::clicked, this, &TfrmModWenTi::save);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmModWenTi::formShow()
{
    try {
        // The code is taken back out of the label the constructor built with operatorLabel, so
        // codeOfLabel and operatorLabel must stay matched.
        m_cbbOldWenTi->setEditText(admin::storedQuestion(dm().con(), admin::codeOfLabel(m_edtUser->text())));
    } catch (const std::exception&) {
        // Only a proposal: the operator can type the question.
    }
    m_edtPassWord->setFocus();
}

void TfrmModWenTi::save()
{
    try {
        const auto refusal = admin::changeQuestion(dm().con(), admin::codeOfLabel(m_edtUser->text()), m_edtPassWord->text(),
                                                   m_cbbOldWenTi->currentText(), m_edtOldDaan->text(),
                                                   m_cbbNewWenTi->currentText(), m_edtNewDaan->text());
        if (refusal) {
            ShowWarning(refusal->message);
            return;
        }
        ShowMessageBox(QStringLiteral("新的密码提示问题修改成功，请您记住新的内容。"));
        accept();
    } catch (const std::exception& e) {
        ShowError(errorText(e));
    }
}

} // namespace kv::ui
