/*
 * Collects a name, password and note for a new account set. create() first asks
 * newAccountSetRefusal whether the name is acceptable for dataDir and keeps the dialog open if it
 * is not. It then calls createAccountSet with the catalogue, the default password from settings
 * and the current time.
 */
#include "admin/TfrmAddDB.h"

#include "admin/AccountSets.h"
#include "admin/DialogParts.h"
#include "app/AppContext.h"
#include "common/Prompter.h"
#include "session/Tdm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kv::ui {

TfrmAddDB::TfrmAddDB(Tdm& tdm, db::Database& catalog, const QString& dataDir, QWidget* parent)
    : TfrmBase(parent, &tdm), m_catalog(catalog), m_dataDir(dataDir)
{
    setWindowTitle(QStringLiteral("新建账套"));
    setObjectName(QStringLiteral("TfrmAddDB"));
    m_edtDBName = newEdit(this, "edtDBName");
    m_edtPwd = newEdit(this, "edtPwd", 0, true);
    m_edtPwd->setMinimumWidth(120);
    // Shows the same default password that create() passes to createAccountSet.
    m_lblDefaultPwd = new QLabel(QStringLiteral("(默认密码：") + tdm.settings.defaultDbPassword() + QLatin1Char(')'), this);
    m_memNote = new QPlainTextEdit(this);
    m_memNote->setObjectName(QStringLiteral("memNote"));
    // Tab leaves the note box instead of inserting a tab character.
    m_memNote->setTabChangesFocus(true);
    m_memNote->setFixedHeight(80);
    m_btnOK = newButton(this, "btnOK", QStringLiteral("确定(&Y)"));
    m_btnCancel = newButton(this, "btnCancel", QStringLiteral("取消(&C)"));

    auto* pwd = new QHBoxLayout;
    pwd->addWidget(m_edtPwd);
    pwd->addWidget(m_lblDefaultPwd);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("账套名称："), m_edtDBName);
    form->addRow(QStringLiteral("账套密码："), pwd);
    form->addRow(QStringLiteral("账套说明："), m_memNote);
    layOutDialog(this, form, {m_btnOK, m_btnCancel});

    connect(m_btnOK, &QPushButton::clicked, this, &TfrmAddDB::create);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_edtDBName->setFocus();
}

void TfrmAddDB::create()
{
    if (auto refusal = admin::newAccountSetRefusal(m_dataDir, m_edtDBName->text())) {
        ShowWarning(refusal->message);
        // selectName decides whether the whole name is selected for retyping; focus returns to the
        // name either way.
        if (refusal->selectName) m_edtDBName->selectAll();
        m_edtDBName->setFocus();
        return;
    }
    try {
        admin::createAccountSet(m_catalog, m_dataDir, m_edtDBName->text(), m_edtPwd->text(), m_memNote->toPlainText(),
                                dm().settings.defaultDbPassword(), app::Clock::now());
        ShowTip(QStringLiteral("建立账套成功。"));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("建立账套失败。") + errorText(e));
    }
    // Reached after success and after a caught failure alike, so only a refusal keeps the dialog
    // open.
    accept();
}

} // namespace kv::ui
