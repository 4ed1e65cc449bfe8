/*
 * Lists the account sets recorded in a catalogue database and lets the operator pick one to work
 * in at start-up. The catalogue is an embedded file under the application's data directory or,
 * when dbType is 929, a server database. openCatalog must run after construction to connect and
 * fill the list through LoadMultiDB. Choosing a set writes its name to the data module and sets
 * CanLogin before accepting. Adding, deleting and changing a password all work on the open
 * catalogue, and adding and deleting refill the list afterwards; formClose releases the catalogue.
 */
#include "admin/TfrmSelectDB.h"

#include "admin/AccountSets.h"
#include "admin/DialogParts.h"
#include "admin/TfrmAddDB.h"
#include "admin/TfrmNetConfig.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "forms/base/TfrmProcess.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kv::ui {

namespace {
const QString kPasswordTitle = QStringLiteral("账套密码");
}

TfrmSelectDB::TfrmSelectDB(Tdm& tdm, int dbType, QWidget* parent) : TfrmBase(parent, &tdm), m_dbType(dbType)
{
    setWindowTitle(QStringLiteral("账套文件管理"));
    setObjectName(QStringLiteral("TfrmSelectDB"));

    // Three columns, in the order LoadMultiDB fills each row: name, creation time, note. Column 0
    // is the one selectedName reads.
    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("账套名称"), QStringLiteral("建日时间"), QStringLiteral("账套说明")});
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("dbgDB"));
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->setWordWrap(false);
    m_view->setStyleSheet(QStringLiteral("QTableView::item:selected { background: rgb(244, 245, 252); color: black; }"));
    m_view->setMinimumSize(480, 260);

    // Every side button gets the same minimum width so the column of buttons lines up.
    auto button = [this](const char* name, const QString& caption) {
        QPushButton* b = newButton(this, name, caption);
        b->setMinimumWidth(110);
        return b;
    };
    // Enter on the list presses it too, as the default button.
    m_btnLogin = button("btnLogin", QStringLiteral("登陆当前账套(&L)"));
    m_btnLogin->setStyleSheet(QStringLiteral("color: red;"));
    m_btnLogin->setDefault(true);
    m_btnAdd = button("btnAdd", QStringLiteral("建立新的账套"));
    m_btnDel = button("btnDel", QStringLiteral("删除选中账套"));
    m_btnModPwd = button("btnModPwd", QStringLiteral("修改账套密码"));
    m_btnExit = button("btnExit", QStringLiteral("退出系统"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_btnLogin, m_btnAdd, m_btnDel, m_btnModPwd, m_btnExit}) buttons->addWidget(b);
    buttons->addStretch();
    auto* main = new QHBoxLayout(this);
    main->addWidget(m_view, 1);
    main->addLayout(buttons);

    if (!embedded()) {
        // Server sets are made and removed by the server's own administration.
        for (QPushButton* b : {m_btnAdd, m_btnDel, m_btnModPwd, m_btnExit}) b->hide();
    }

    // The arrows choose a set at once.
    m_view->setFocus();

    // The button and a double-click share chooseSet, so both pass the same refusal checks.
    connect(m_btnLogin, &QPushButton::clicked, this, &TfrmSelectDB::chooseSet);
    connect(m_view, &QTableView::doubleClicked, this, &TfrmSelectDB::chooseSet);
    connect(m_btnAdd, &QPushButton::clicked, this, &TfrmSelectDB::addSet);
    connect(m_btnDel, &QPushButton::clicked, this, &TfrmSelectDB::deleteSet);
    connect(m_btnModPwd, &QPushButton::clicked, this, &TfrmSelectDB::changeSetPassword);
    // Exit rejects without touching m_canLogin, so CanLogin stays false and the caller sees that
    // no set was chosen.
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSelectDB::~TfrmSelectDB() = default;

bool TfrmSelectDB::openCatalog()
{
    // Cleared first so a call that fails never reports an earlier choice.
    m_canLogin = false;
    try {
        if (embedded()) ConnTOAccess();
        else ConnToMSSQL2000();
    } catch (const std::exception& e) {
        // The exception text reaches the operator; on the server the network settings dialog then
        // opens so the connection can be corrected.
        ShowWarning(errorText(e));
        if (!embedded()) {
            TfrmNetConfig config(dm().settings, this);
            config.showModal();
        }
        return false;
    }
    // Reached only after a successful connection; a failure returns before the list is touched.
    LoadMultiDB();
    return true;
}

void TfrmSelectDB::ConnTOAccess()
{
    // The data directory is also where accountSetPath and openRefusal look for the account set
    // files.
    m_dbPath = admin::dataDirOf(dm().appDir);
    // Releasing the old catalogue first means a failed open leaves m_catalog null rather than
    // still holding the previous one.
    m_catalog.reset();
    m_catalog = admin::openEmbeddedCatalog(m_dbPath);
}

void TfrmSelectDB::ConnToMSSQL2000()
{
    m_catalog.reset();
    TfrmProcess progress;
    progress.showNow();
    // A linkFlag of 1 shows the connecting message and any other value the resolving message; only
    // the text differs.
    const bool lookup = dm().settings.linkFlag() != 1;
    progress.setMessage(lookup ? QStringLiteral("正在解析远程服务器...") : QStringLiteral("正在联接到远程服务器..."));
    try {
        m_catalog = dm().openServerDatabase(dm().catalogName);
    } catch (const std::exception& e) {
        m_catalog.reset();
        // Rethrown with a prefix asking the operator to configure the server, so the warning in
        // openCatalog carries both the instruction and the original error text.
        throw std::runtime_error((QStringLiteral("连接到远程服务器失败，请点击【确定】按钮，配置服务器信息。") + errorText(e)).toStdString());
    }
}

void TfrmSelectDB::LoadMultiDB()
{
    // Emptied first so each reload after an add or delete replaces the rows rather than appending
    // to them.
    m_model->removeRows(0, m_model->rowCount());
    try {
        // With no catalogue this returns from the whole method, so the column widths and first-row
        // selection below are skipped and the list stays empty.
        if (!m_catalog) return;
        for (const admin::AccountSetRow& r : admin::listAccountSets(*m_catalog)) {
            QList<QStandardItem*> row;
            for (const QString& text : {r.name, r.created, r.note}) row << new QStandardItem(text);
            m_model->appendRow(row);
        }
    } catch (const std::exception& e) {
        // A listing failure keeps whatever rows were appended before it.
        ShowError(QStringLiteral("读取账套管理文件失败。") + errorText(e));
    }
    m_view->setColumnWidth(0, 80);
    m_view->setColumnWidth(2, 235);
    // The creation time is shown whole even where the font is wider than the 110 pixels meant for it.
    m_view->resizeColumnToContents(1);
    // Worked example: contents measuring 96 pixels give 110, while contents measuring 140 keep
    // 140.
    m_view->setColumnWidth(1, qMax(110, m_view->columnWidth(1)));
    // Selecting the first row lets Enter log straight into it.
    if (m_model->rowCount() > 0) m_view->selectRow(0);
}

bool TfrmSelectDB::listEmpty() const { return m_model->rowCount() == 0; }

QString TfrmSelectDB::selectedName() const
{
    const QModelIndex current = m_view->currentIndex();
    // No current row yields an empty name, which deleteSet and changeSetPassword treat as no
    // selection.
    return current.isValid() ? m_model->item(current.row(), 0)->text().trimmed() : QString();
}

QString TfrmSelectDB::defaultPassword() const { return dm().settings.defaultDbPassword(); }

void TfrmSelectDB::chooseSet()
{
    // openRefusal judges the list state, the selected name, the data directory and the catalogue
    // kind. A refusal carries its own message and says whether it is an error or a warning, and
    // nothing else changes.
    if (auto refusal = admin::openRefusal(listEmpty(), selectedName(), m_dbPath, embedded())) {
        if (refusal->error) ShowError(refusal->message);
        else ShowWarning(refusal->message);
        return;
    }
    // The chosen name is handed over on the data module before the dialog is accepted.
    dm().currentAccountSet = selectedName();
    m_canLogin = true;
    accept();
}

void TfrmSelectDB::addSet()
{
    // Nothing can be added when the catalogue never opened.
    if (!m_catalog) return;
    {
        // Scoped so the dialog is destroyed before the list is refilled; the list is refilled
        // whatever the dialog's outcome.
        TfrmAddDB dlg(dm(), *m_catalog, m_dbPath, this);
        dlg.showModal();
    }
    LoadMultiDB();
}

void TfrmSelectDB::deleteSet()
{
    if (listEmpty()) return ShowWarning(QStringLiteral("当前没有账套信息。"));
    const QString name = selectedName();
    if (name.isEmpty()) return ShowWarning(QStringLiteral("请在列表中选择一个账套。"));
    // Checked before anything is asked: a set listed in the catalogue whose file is missing from
    // the data directory is refused.
    if (!QFileInfo(admin::accountSetPath(m_dbPath, name)).isFile())
        return ShowError(QStringLiteral("当前选中的账套文件不存在，删除失败。"));
    if (!AskYesNo(QStringLiteral("是否真的要删除当前选中的账套文件：[ ") + name + QStringLiteral(" ]"))) return;
    // Cancelling the prompt does not stop the attempt: an empty password is passed on and the
    // core's outcome decides.
    const QString password = prompter()
                                 .inputText(kPasswordTitle, QStringLiteral("输入账套密码:(默认为 ") + defaultPassword() + QLatin1Char(')'),
                                            QString(), true)
                                 .value_or(QString());
    try {
        // The current time goes to the core along with the request.
        switch (admin::deleteAccountSet(*m_catalog, m_dbPath, name, password, app::Clock::now())) {
        case admin::DeleteOutcome::WrongPassword:
            return ShowWarning(QStringLiteral("您提供的账套密码不正确，不能删除。"));
        case admin::DeleteOutcome::FileNotDeleted:
            return ShowError(QStringLiteral("删除账套失败。"));
        // Only this outcome falls through to refresh the list and report success.
        case admin::DeleteOutcome::Deleted:
            break;
        }
    } catch (const std::exception& e) {
        // An exception leaves the list as it was, without a reload.
        return ShowError(QStringLiteral("删除账套发生错误:") + errorText(e));
    }
    LoadMultiDB();
    ShowTip(QStringLiteral("该账套已删除。"));
}

void TfrmSelectDB::changeSetPassword()
{
    if (listEmpty()) return ShowWarning(QStringLiteral("当前没有账套信息。"));
    const QString name = selectedName();
    if (name.isEmpty()) return ShowWarning(QStringLiteral("请选择一个账套。"));
    if (!QFileInfo(admin::accountSetPath(m_dbPath, name)).isFile()) return ShowError(QStringLiteral("当前选中的账套文件不存在。"));
    const auto oldPassword = prompter().inputText(
        kPasswordTitle, QStringLiteral("请输入旧密码：(默认为 ") + defaultPassword() + QLatin1Char(')'), QString(), true);
    // Cancelling any of the three prompts stops the change without a message.
    if (!oldPassword) return;
    const auto newPassword = prompter().inputText(kPasswordTitle, QStringLiteral("请输入新密码："), QString(), true);
    if (!newPassword) return;
    const auto confirm = prompter().inputText(kPasswordTitle, QStringLiteral("请再次输入新密码："), QString(), true);
    if (!confirm) return;
    try {
        // The core judges both whether the two new entries match and whether the old password is
        // right. The list is not reloaded because no shown column changes.
        switch (admin::changeAccountSetPassword(*m_catalog, name, *oldPassword, *newPassword, *confirm)) {
        case admin::PasswordChangeOutcome::NewPasswordsDiffer:
            return ShowWarning(QStringLiteral("两次输入的新密码不一致，请重新输入。"));
        case admin::PasswordChangeOutcome::WrongOldPassword:
            return ShowWarning(QStringLiteral("输入的账套旧密码不正确，请重试。"));
        case admin::PasswordChangeOutcome::Changed:
            return ShowTip(QStringLiteral("该账套的新密码修改成功，请记住新密码。"));
        }
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("修改失败：") + errorText(e));
    }
}

// The catalogue database is released when the window closes.
void TfrmSelectDB::formClose() { m_catalog.reset(); }

} // namespace kv::ui
