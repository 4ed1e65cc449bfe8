#include "admin/TfrmLockSys.h"

#include "admin/Login.h"
#include "common/Prompter.h"
#include "db/Tdm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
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
    auto* label = new QLabel(QStringLiteral("系统已锁定，请输入密码："), this);
    m_edtPassWord = new QLineEdit(this);
    m_edtPassWord->setObjectName(QStringLiteral("edtPassWord"));
    // Masked: a locked screen is exactly where someone else looks on.
    m_edtPassWord->setEchoMode(QLineEdit::Password);
    m_edtPassWord->setMinimumWidth(240);
    m_btnUnLock = new QPushButton(QStringLiteral("解锁"), this);
    m_btnUnLock->setObjectName(QStringLiteral("btnUnLock"));
    m_btnUnLock->setDefault(true);
    m_btnExit = new QPushButton(QStringLiteral("退出系统"), this);
    m_btnExit->setObjectName(QStringLiteral("btnExit"));
    m_btnExit->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnUnLock);
    buttons->addWidget(m_btnExit);
    auto* main = new QVBoxLayout(this);
    main->addWidget(label);
    main->addWidget(m_edtPassWord);
    main->addLayout(buttons);

    connect(m_btnUnLock, &QPushButton::clicked, this, [this] { guarded([this] { unlock(); }); });
    connect(m_btnExit, &QPushButton::clicked, this, &TfrmLockSys::leave);
}

bool TfrmLockSys::lockSystem(Tdm& tdm, QWidget* parent)
{
    TfrmLockSys dlg(tdm, parent);
    dlg.showModal();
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
    done(QDialog::Rejected);
}

bool TfrmLockSys::FormCloseQuery()
{
    ShowWarning(QStringLiteral("请输入正确的密码解锁。"));
    return false;
}

} // namespace kv::ui
