/*
 * Builds the login dialog around a name list, with the operator's code kept in a hidden edit.
 * Choosing or proposing an operator writes the code there and selects the name, and login passes
 * code, name and password to admin::logIn. UserNameBox opens its list on ordinary keys and signals
 * just before opening, so the dialog can refill it from the active operators. formShow clears
 * CanLogin, proposes a code from the settings and shows that operator. Only a successful login
 * sets CanLogin, and the exit button clears it before rejecting. A refusal is shown, and focus
 * moves to the field it names.
 */
#include "admin/TfrmLogin.h"

#include "admin/DialogParts.h"
#include "admin/Login.h"
#include "admin/TfrmGetPassWord.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "forms/base/TfrmBase.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv::ui {

void UserNameBox::showPopup()
{
    emit aboutToShowPopup();
    QComboBox::showPopup();
}

// Navigation, Escape and modifier keys keep QComboBox's own handling, so focus can still move and
// the dialog can still be escaped; every other key is swallowed after the list opens.
void UserNameBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        QComboBox::keyPressEvent(event);
        return;
    default:
        // Typing never picks a name by itself: the list opens instead.
        showPopup();
        event->accept();
    }
}

TfrmLogin::TfrmLogin(Tdm& tdm, QWidget* parent) : TfrmBase(parent, &tdm)
{
    setWindowTitle(QStringLiteral("系统登陆"));
    setObjectName(QStringLiteral("TfrmLogin"));
    // Enter belongs to the password box, which logs in.
    setEnterAsTab(false);

    // Kept hidden, it holds the code of the shown operator; login reads the code from here, not
    // from the list.
    m_edtUserCode = newEdit(this, "edtUserCode", 20);
    m_edtUserCode->setToolTip(QStringLiteral("请输入您的用户编码"));
    m_edtUserCode->hide();

    m_cbbUserName = new UserNameBox(this);
    m_cbbUserName->setObjectName(QStringLiteral("cbbUserName"));
    m_cbbUserName->setEditable(false);
    m_cbbUserName->setToolTip(QStringLiteral("请选择您的用户名称"));
    m_cbbUserName->setMinimumWidth(220);

    m_edtPassWord = newEdit(this, "edtPassWord", 20, true);
    m_edtPassWord->setToolTip(QStringLiteral("请正确键入您的验证密码"));

    m_btnLogin = newButton(this, "btnLogin", QStringLiteral("登 陆(&L)"));
    m_btnExit = newButton(this, "btnExit", QStringLiteral("退 出(&C)"));

    m_lblGetPassWord = new QLabel(QStringLiteral("<a href=\"#\">找回密码</a>"), this);
    m_lblGetPassWord->setObjectName(QStringLiteral("lblGetPassWord"));
    auto* hint = new QLabel(QStringLiteral("友情提示：默认密码为空，直接点击登陆即可！"), this);
    hint->setObjectName(QStringLiteral("lblHint"));

    auto* links = new QHBoxLayout;
    links->addWidget(hint);
    links->addStretch();
    links->addWidget(m_lblGetPassWord);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("登陆用户"), m_cbbUserName);
    form->addRow(QStringLiteral("验证密码"), m_edtPassWord);
    form->addRow(links);
    layOutDialog(this, form, {m_btnLogin, m_btnExit})->addWidget(m_edtUserCode);

    connect(m_cbbUserName, &UserNameBox::aboutToShowPopup, this, [this] { guarded([this] { fillNames(); }); });
    connect(m_cbbUserName, &QComboBox::activated, this,
            [this](int index) { guarded([this, index] { chooseName(m_cbbUserName->itemText(index)); }); });
    keepEnterKey(m_edtPassWord);
    // Enter in the password box clicks the login button, so it takes the same path as a mouse
    // click.
    connect(m_edtPassWord, &QLineEdit::returnPressed, m_btnLogin, &QPushButton::click);
    connect(m_btnLogin, &QPushButton::clicked, this, [this] { guarded([this] { login(); }); });
    connect(m_btnExit, &QPushButton::clicked, this, [this] {
        m_canLogin = false;
        reject();
    });
    connect(m_lblGetPassWord, &QLabel::linkActivated, this, [this] { openRecovery(); });
}

void TfrmLogin::formShow()
{
    m_canLogin = false;
    const QString code = admin::proposedLoginCode(dm().settings);
    // With remembered login off, the list is filled first so the proposed name can be found in it;
    // otherwise showOperator below adds that name on its own when it is missing.
    if (!dm().settings.rememberLogin()) fillNames();
    // The proposed code is written even when no operator has it; the name list is then left as it
    // was.
    m_edtUserCode->setText(code);
    if (auto op = admin::operatorByCode(dm().con(), code)) showOperator(op->code, op->name);
    m_edtPassWord->setFocus();
}

void TfrmLogin::fillNames()
{
    // The shown name is kept across the clear; findText gives -1 if it is no longer listed, which
    // leaves nothing selected.
    const QString current = m_cbbUserName->currentText();
    m_cbbUserName->clear();
    m_cbbUserName->addItems(admin::activeOperatorNames(dm().con()));
    m_cbbUserName->setCurrentIndex(m_cbbUserName->findText(current));
}

void TfrmLogin::showOperator(const QString& code, const QString& name)
{
    m_edtUserCode->setText(code);
    int index = m_cbbUserName->findText(name);
    if (index < 0) {
        // A proposed operator who is not in use still shows; the login refuses it.
        m_cbbUserName->addItem(name);
        index = m_cbbUserName->count() - 1;
    }
    m_cbbUserName->setCurrentIndex(index);
}

void TfrmLogin::chooseName(const QString& name)
{
    // A name with no matching operator leaves both boxes and the focus untouched.
    if (auto op = admin::operatorByName(dm().con(), name)) {
        showOperator(op->code, op->name);
        m_edtPassWord->setFocus();
    }
}

void TfrmLogin::login()
{
    const auto refusal = admin::logIn(dm(), m_edtUserCode->text(), m_cbbUserName->currentText(), m_edtPassWord->text());
    if (!refusal) {
        m_canLogin = true;
        accept();
        return;
    }
    ShowWarning(refusal->message, QStringLiteral("提示"));
    // Focus follows the field the refusal names; None leaves it where it was.
    switch (refusal->field) {
    case admin::LoginField::Password:
        m_edtPassWord->selectAll();
        m_edtPassWord->setFocus();
        break;
    case admin::LoginField::Code:
        // The code box is hidden: the name list stands for it.
    case admin::LoginField::Name:
        m_cbbUserName->setFocus();
        break;
    case admin::LoginField::None:
        break;
    }
}

void TfrmLogin::openRecovery()
{
    TfrmGetPassWord dlg(dm(), this);
    dlg.showModal();
}

} // namespace kv::ui
