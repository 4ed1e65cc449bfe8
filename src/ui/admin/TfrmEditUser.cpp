/*
 * The add/edit operator dialog. In edit mode the code box is read-only and loadOperator fills the
 * other fields before the dialog is shown. save() gathers an OperatorInput and hands checking and
 * writing to saveOperator. A refusal it returns names the field that focusField moves to. The
 * event filter on the code and both password boxes rejects typed characters that the admin rules
 * refuse, before they reach the box.
 */
#include "admin/TfrmEditUser.h"

#include "admin/DialogParts.h"
#include "admin/TfrmModWenTi.h"
#include "admin/WaitCursor.h"
#include "common/Prompter.h"
#include "session/Tdm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv::ui {

namespace {

// Keys a filtered box lets through whatever the filter says.
bool isControlKey(const QKeyEvent* key)
{
    // Navigation, editing and Ctrl/Alt shortcuts pass unchecked so the filter does not block
    // moving or correcting text. Keys with no text, such as the arrow keys, are included.
    return key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab
        || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
        || key->key() == Qt::Key_Escape || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

TfrmEditUser::TfrmEditUser(Tdm& tdm, admin::OperatorMode mode, QWidget* parent) : TfrmBase(parent, &tdm), m_mode(mode)
{
    const bool adding = mode == admin::OperatorMode::Add;
    setWindowTitle(adding ? QStringLiteral("新增用户") : QStringLiteral("修改用户"));
    setObjectName(QStringLiteral("TfrmEditUser"));
    m_edtUserCode = newEdit(this, "edtUserCode", 10);
    // The code identifies the operator, so it can only be typed when adding.
    m_edtUserCode->setReadOnly(!adding);
    m_edtUserName = newEdit(this, "edtUserName", 20);
    m_edtPassWord = newEdit(this, "edtPassWord", 20, true);
    m_edtPassWord2 = newEdit(this, "edtPassWord2", 20, true);
    m_cbbUseState = new QComboBox(this);
    m_cbbUseState->setObjectName(QStringLiteral("cbbUseState"));
    m_cbbUseState->addItems({QStringLiteral("使用"), QStringLiteral("停用")});
    m_cbbWenTi = newQuestionBox(this, QStringLiteral("cbbWenTi"));
    m_edtDaan = newEdit(this, "edtDaan", 50);
    m_edtNote = newEdit(this, "edtNote", 255);
    // Only these three boxes are filtered; name, answer and note take any text.
    for (QLineEdit* e : {m_edtUserCode, m_edtPassWord, m_edtPassWord2}) e->installEventFilter(this);

    m_btnSave = newButton(this, "btnSave", QStringLiteral("保存(&S)"));
    m_btnExit = newButton(this, "btnExit", QStringLiteral("退出(&E)"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户编码 "), m_edtUserCode);
    form->addRow(QStringLiteral("登陆名称 "), m_edtUserName);
    form->addRow(QStringLiteral("登陆密码 "), m_edtPassWord);
    form->addRow(QStringLiteral("确认密码 "), m_edtPassWord2);
    form->addRow(QStringLiteral("使用状态 "), m_cbbUseState);
    form->addRow(QStringLiteral("提示问题 "), m_cbbWenTi);
    form->addRow(QStringLiteral("问题答案"), m_edtDaan);
    form->addRow(QStringLiteral("用户描述 "), m_edtNote);
    form->addRow(new QLabel(QStringLiteral("提示：提示问题、问题答案用于找回密码"), this));
    layOutDialog(this, form, {m_btnSave, m_btnExit});

    connect(m_btnSave, &QPushButton::clicked, this, &TfrmEditUser::save);
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // New operators start as "使用".
    m_cbbUseState->setCurrentIndex(0);
    (adding ? m_edtUserCode : m_edtUserName)->setFocus();
}

bool TfrmEditUser::loadOperator(const QString& code)
{
    const auto op = admin::readOperator(dm().con(), code);
    if (!op) {
        ShowWarning(QStringLiteral("没有此用户信息。"));
        return false;
    }
    m_edtUserCode->setText(op->code);
    m_edtUserName->setText(op->name);
    m_edtNote->setText(op->note);
    // State 1 shows "使用"; any other stored value shows "停用".
    m_cbbUseState->setCurrentIndex(op->state == 1 ? 0 : 1);
    // The password never leaves the database: empty boxes keep it.
    m_edtPassWord->clear();
    m_edtPassWord2->clear();
    return true;
}

bool TfrmEditUser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isControlKey(key)) {
            const bool isCode = watched == m_edtUserCode;
            bool ok = true;
            // Every character of the key's text must pass, since one key event can carry several
            // characters. The code box uses the code rule; the password boxes use the password
            // rule.
            for (QChar c : key->text()) ok = ok && (isCode ? admin::isOperatorCodeChar(c) : admin::isPasswordChar(c));
            if (!ok) {
                ShowWarning(isCode ? QStringLiteral("非法的用户编号。") : QStringLiteral("非法的密码字符。"));
                // Returning true swallows the key, so the refused character never reaches the box.
                return true;
            }
        }
    }
    return TfrmBase::eventFilter(watched, event);
}

void TfrmEditUser::focusField(admin::OperatorField field)
{
    using F = admin::OperatorField;
    switch (field) {
    case F::Code: m_edtUserCode->setFocus(); break;
    case F::Name: m_edtUserName->setFocus(); break;
    // The question box opens its list rather than only taking focus.
    case F::Question: m_cbbWenTi->showPopup(); break;
    case F::Answer: m_edtDaan->setFocus(); break;
    case F::Password: m_edtPassWord->setFocus(); break;
    case F::Confirm: m_edtPassWord2->setFocus(); break;
    case F::State: m_cbbUseState->setFocus(); break;
    case F::None: break;
    }
}

void TfrmEditUser::save()
{
    const bool adding = m_mode == admin::OperatorMode::Add;
    const int index = m_cbbUseState->currentIndex();
    // Row 0 ("使用") becomes state 1 and row 1 becomes 0. With no row selected, -1 is passed on to
    // saveOperator.
    const admin::OperatorInput in{m_edtUserCode->text(), m_edtUserName->text(), m_edtPassWord->text(),
                                  m_edtPassWord2->text(),  index < 0 ? -1 : (index == 0 ? 1 : 0),
                                  m_cbbWenTi->currentText(), m_edtDaan->text(), m_edtNote->text()};
    try {
        std::optional<admin::Refusal<admin::OperatorField>> refusal;
        {
            WaitCursor wait;
            // saveOperator also receives the signed-in operator's code.
            refusal = admin::saveOperator(dm().con(), dm().currentOperator.code, m_mode, in);
        }
        if (refusal) {
            ShowWarning(refusal->message);
            focusField(refusal->field);
            return;
        }
    } catch (const std::exception&) {
        ShowError(adding ? QStringLiteral("添加用户失败，请关闭该窗口重试。") : QStringLiteral("修改用户失败，请关闭该窗口重试"));
        return;
    }
    ShowMessageBox(adding ? QStringLiteral("添加用户成功，请返回用户帐户管理界面赋予该用户权限。")
                          : QStringLiteral("修改用户成功，请您记住该用户的新信息。"));
    // The dialog closes only after saveOperator returned no refusal.
    accept();
}

} // namespace kv::ui
