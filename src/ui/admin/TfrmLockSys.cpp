/*
 * Runs the lock screen as a modal dialog. lockSystem builds it on the stack, waits in showModal,
 * then reads exitRequested to decide whether the application loop must end. The unlock button
 * checks the typed password against the current operator's code through the admin login helpers
 * and accepts on a match. The exit button asks first, sets the flag, then rejects. formCloseQuery
 * answers every other close with a warning and refuses it.
 */
#include "admin/TfrmLockSys.h"

#include "admin/DialogParts.h"
#include "admin/Login.h"
#include "common/Prompter.h"
#include "session/Tdm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmLockSys::TfrmLockSys(Tdm& tdm, QWidget* parent) : TfrmBase(parent, &tdm)
{
    setWindowTitle(QStringLiteral("系统锁定"));
    setObjectName(QStringLiteral("TfrmLockSys"));
    setEnterAsTab(false);
    // Masked: a locked screen is exactly where someone else looks on.
    m_edtPassWord = newEdit(this, "edtPassWord", 0, true);
    m_btnUnLock = newButton(this, "btnUnLock", QStringLiteral("解锁"));
    m_btnUnLock->setDefault(true);
    m_btnExit = newButton(this, "btnExit", QStringLiteral("退出系统"));

    auto* fields = new QVBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("系统已锁定，请输入密码："), this));
    fields->addWidget(m_edtPassWord);
    layOutDialog(this, fields, {m_btnUnLock, m_btnExit});

    connect(m_btnUnLock, &QPushButton::clicked, this, [this] { guarded([this] { unlock(); }); });
    connect(m_btnExit, &QPushButton::clicked, this, &TfrmLockSys::leave);
}

bool TfrmLockSys::lockSystem(Tdm& tdm, QWidget* parent)
{
    TfrmLockSys dlg(tdm, parent);
    dlg.showModal();
    // Unlocking accepts without touching the flag, so only the exit button reaches the quit below.
    if (!dlg.exitRequested()) return true;
    QCoreApplication::exit(0);
    return false;
}

void TfrmLockSys::unlock()
{
    if (admin::unlockPasswordMatches(dm().con(), dm().currentOperator.code, m_edtPassWord->text())) {
        accept();
        return;
    }
    ShowWarning(QStringLiteral("当前用户密码错误，不能解锁，请输入正确的密码！"));
    m_edtPassWord->selectAll();
    m_edtPassWord->setFocus();
}

void TfrmLockSys::leave()
{
    if (!AskYesNo(QStringLiteral("退出系统吗？"))) return;
    m_exitRequested = true;
    // The flag has to be set before done, because lockSystem reads it as soon as showModal
    // returns.
    done(QDialog::Rejected);
}

bool TfrmLockSys::formCloseQuery()
{
    ShowWarning(QStringLiteral("请输入正确的密码解锁。"));
    return false;
}

} // namespace kv::ui
