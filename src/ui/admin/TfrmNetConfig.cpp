/*
 * Edits how the program reaches its database server and writes the result into the settings it was
 * given. The constructor reads the stored configuration, checks the second connection option when
 * linkFlag is 2 (otherwise the first stays checked), and showMode shows the matching address or
 * user panel. The port and database login sit in a panel that the More button folds open and shut.
 * save gathers every field into a ServerConfig, may drop the database password after asking, and
 * hands it to saveServerConfig. A refusal unfolds that panel when needed and focuses the named
 * box; success asks for a restart.
 */
#include "admin/TfrmNetConfig.h"

#include "admin/DialogParts.h"
#include "admin/ServerConfig.h"
#include "common/Prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kv::ui {

TfrmNetConfig::TfrmNetConfig(app::Settings& settings, QWidget* parent) : TfrmBase(parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("服务器配置程序"));
    setObjectName(QStringLiteral("TfrmNetConfig"));
    m_rbLan = new QRadioButton(QStringLiteral("连接到局域网服务器"), this);
    m_rbLan->setObjectName(QStringLiteral("rbLan"));
    m_rbWan = new QRadioButton(QStringLiteral("连接到互联网服务器(Lumora)"), this);
    m_rbWan->setObjectName(QStringLiteral("rbWan"));
    m_rbLan->setChecked(true);

    m_pnlLan = new QWidget(this);
    m_edtServerIP = newEdit(m_pnlLan, "edtServerIP");
    auto* lan = new QFormLayout(m_pnlLan);
    lan->setContentsMargins(0, 0, 0, 0);
    lan->addRow(new QLabel(QStringLiteral("请输入服务器端电脑的IP地址"), m_pnlLan));
    lan->addRow(m_edtServerIP);

    m_pnlWan = new QWidget(this);
    m_edtWanUser = newEdit(m_pnlWan, "edtWanUser");
    m_edtWanPsw = newEdit(m_pnlWan, "edtWanPsw", 0, true);
    auto* wan = new QFormLayout(m_pnlWan);
    wan->setContentsMargins(0, 0, 0, 0);
    wan->addRow(QStringLiteral("用户名"), m_edtWanUser);
    wan->addRow(QStringLiteral("验证密码"), m_edtWanPsw);

    m_pnlMore = new QWidget(this);
    m_pnlMore->setObjectName(QStringLiteral("pnlMore"));
    m_edtPort = newEdit(m_pnlMore, "edtPort");
    // Only digits can be typed and an empty port is allowed here; any further check is left to
    // saveServerConfig, whose refusals can name the port box.
    m_edtPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edtPort));
    m_edtLoginName = newEdit(m_pnlMore, "edtLoginName");
    m_edtPwd = newEdit(m_pnlMore, "edtPwd", 0, true);
    auto* more = new QFormLayout(m_pnlMore);
    more->setContentsMargins(0, 0, 0, 0);
    more->addRow(QStringLiteral("服务器端口号："), m_edtPort);
    more->addRow(QStringLiteral("数据库用户名："), m_edtLoginName);
    more->addRow(QStringLiteral("SA用户密码："), m_edtPwd);
    m_pnlMore->hide();

    m_btnMore = newButton(this, "btnMore", QStringLiteral("更多(&M)..."));
    m_btnSave = newButton(this, "btnSave", QStringLiteral("保存(&Y)"));
    m_btnCancel = newButton(this, "btnCancel", QStringLiteral("取消(&C)"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnMore);
    buttons->addStretch();
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnCancel);
    auto* main = new QVBoxLayout(this);
    // The fixed-size constraint makes the dialog resize itself whenever a panel is shown or
    // hidden.
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addWidget(m_rbLan);
    main->addWidget(m_rbWan);
    main->addWidget(m_pnlLan);
    main->addWidget(m_pnlWan);
    main->addLayout(buttons);
    main->addWidget(m_pnlMore);

    const admin::ServerConfig c = admin::readServerConfig(settings);
    m_edtPort->setText(c.port);
    m_edtLoginName->setText(c.loginName);
    m_edtPwd->setText(c.password);
    m_edtServerIP->setText(c.serverIP);
    // The second option's user and password are loaded only when that mode was saved; otherwise
    // their boxes start empty.
    if (c.linkFlag == 2) {
        m_rbWan->setChecked(true);
        m_edtWanUser->setText(c.wanUser);
        m_edtWanPsw->setText(c.wanPassword);
    }
    // Called once by hand, because toggled is connected only below and would not fire for the
    // initial state.
    showMode();

    connect(m_rbLan, &QRadioButton::toggled, this, &TfrmNetConfig::showMode);
    connect(m_btnMore, &QPushButton::clicked, this, [this] { m_pnlMore->setVisible(!m_pnlMore->isVisible()); });
    connect(m_btnSave, &QPushButton::clicked, this, &TfrmNetConfig::save);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmNetConfig::showMode()
{
    m_pnlLan->setVisible(m_rbLan->isChecked());
    m_pnlWan->setVisible(!m_rbLan->isChecked());
}

void TfrmNetConfig::save()
{
    admin::ServerConfig c;
    // Fields of both modes are saved whatever the mode; 1 and 2 match the values the constructor
    // checks on loading.
    c.linkFlag = m_rbLan->isChecked() ? 1 : 2;
    c.serverIP = m_edtServerIP->text();
    c.port = m_edtPort->text();
    c.loginName = m_edtLoginName->text();
    c.password = m_edtPwd->text();
    c.wanUser = m_edtWanUser->text();
    c.wanPassword = m_edtWanPsw->text();
    try {
        // When savedPasswordQuestion returns a question and the user answers no, the database
        // password is cleared before saving; with no question it is saved as typed.
        if (const auto question = admin::savedPasswordQuestion(m_settings, c); question && !AskYesNo(*question))
            c.password.clear();
        if (const auto refusal = admin::saveServerConfig(m_settings, c)) {
            ShowWarning(refusal->message);
            using F = admin::ServerField;
            // The port and login boxes sit in the lower part, which may be folded away.
            if (refusal->field == F::Port || refusal->field == F::LoginName) m_pnlMore->show();
            // Any field other than address, port, login name or WAN user falls through to the WAN
            // password box.
            QLineEdit* field = refusal->field == F::Address  ? m_edtServerIP
                             : refusal->field == F::Port     ? m_edtPort
                             : refusal->field == F::LoginName ? m_edtLoginName
                             : refusal->field == F::WanUser  ? m_edtWanUser
                                                             : m_edtWanPsw;
            field->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        ShowError(errorText(e));
        return;
    }
    ShowMessageBox(QStringLiteral("服务器配置信息保存成功，请重新启动本软件。"));
    accept();
}

} // namespace kv::ui
