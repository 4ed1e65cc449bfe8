/*
 * Provides a SQL console. The operator types or loads a script, picks query or update, and runs it
 * through the admin SQL helpers under their own name. A query fills a read-only grid through
 * SqlResultModel, which is reset wholesale with each result. An update may come back with a
 * question, and a yes runs it again with that question's key added to the answers. A rule result
 * that is still set at the end is shown as a warning. Loaded files go through the program's legacy
 * text decoder.
 */
#include "admin/TfrmSQL.h"

#include "admin/DialogParts.h"
#include "admin/SqlTool.h"
#include "app/IniFile.h"
#include "common/Prompter.h"
#include "session/Tdm.h"

#include <QAbstractTableModel>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace kv::ui {

// The rows of the last query, every column titled by its field name.
class SqlResultModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setResult(admin::SqlQueryResult r)
    {
        // A full reset makes attached views drop everything, since the number and names of columns
        // can change between queries.
        beginResetModel();
        m_result = std::move(r);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_result.rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_result.columns.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return m_result.rows[index.row()].value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        // Vertical headers number rows from 1, so row 0 reads as 1.
        return o == Qt::Horizontal ? QVariant(m_result.columns.value(section)) : QVariant(section + 1);
    }

private:
    admin::SqlQueryResult m_result;
};

TfrmSQL::TfrmSQL(Tdm& tdm, QWidget* parent) : TfrmBase(parent, &tdm)
{
    setObjectName(QStringLiteral("TfrmSQL"));
    setWindowTitle(QStringLiteral("SQL脚本维护工具"));
    m_rbQuery = new QRadioButton(QStringLiteral("查询命令"), this);
    m_rbQuery->setObjectName(QStringLiteral("rbQuery"));
    m_rbUpdate = new QRadioButton(QStringLiteral("更新命令"), this);
    m_rbUpdate->setObjectName(QStringLiteral("rbUpdate"));
    m_btnRun = newButton(this, "btnRun", QStringLiteral("执行"));
    m_btnLoad = newButton(this, "btnLoad", QStringLiteral("载入SQL文件"));
    m_btnExit = newButton(this, "btnExit", QStringLiteral("退出"));
    m_btnClear = newButton(this, "btnClear", QStringLiteral("清空命令"));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("memoSQL"));
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_model = new SqlResultModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* bar = new QHBoxLayout;
    // Mode choices and buttons sit in one row in this order, and the stretch after them pushes
    // them to the left.
    for (QWidget* w : std::initializer_list<QWidget*>{m_rbQuery, m_rbUpdate, m_btnRun, m_btnLoad, m_btnExit, m_btnClear}) bar->addWidget(w);
    bar->addStretch();
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_memo);
    splitter->addWidget(m_grid);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
    resize(760, 520);

    connect(m_btnRun, &QPushButton::clicked, this, [this] { guarded([this] { run(); }); });
    connect(m_btnLoad, &QPushButton::clicked, this, [this] { guarded([this] { load(); }); });
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnClear, &QPushButton::clicked, this, [this] {
        m_memo->clear();
        m_memo->setFocus();
    });
}

void TfrmSQL::run()
{
    // Neither radio button starts checked, so until one is chosen a run does nothing and shows no
    // message.
    if (!m_rbQuery->isChecked() && !m_rbUpdate->isChecked()) return;
    const QString who = dm().currentOperator.name;
    if (m_memo->toPlainText().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("SQL命令不能为空。"));
        m_memo->setFocus();
        return;
    }
    if (m_rbQuery->isChecked()) {
        admin::SqlQueryResult result;
        const RuleResult r = admin::runSqlQuery(dm().con(), m_memo->toPlainText(), who, &result);
        // A set RuleResult is a refusal; the grid keeps showing the previous result.
        if (r) return ShowWarning(r.message);
        m_model->setResult(std::move(result));
        return;
    }
    Answers answers;
    RuleResult r = admin::runSqlUpdate(dm().con(), m_memo->toPlainText(), answers, who);
    // A question from the helper is put to the user: on yes its key joins the answers and the same
    // script runs again; on no nothing is run.
    if (r.asks()) {
        if (!AskYesNo(r.message)) return;
        answers.insert(r.key);
        r = admin::runSqlUpdate(dm().con(), m_memo->toPlainText(), answers, who);
    }
    if (r) return ShowWarning(r.message);
    ShowTip(QStringLiteral("更新成功。"));
}

void TfrmSQL::load()
{
    const QString file = prompter().openFileName(QStringLiteral("载入SQL文件"), dm().appDir, QStringLiteral("*.txt|*.txt|*.sql|*.sql"));
    // An empty name means no file was chosen.
    if (file.isEmpty()) return;
    QFile f(file);
    // A file that cannot be opened leaves the editor as it was; otherwise its whole content
    // replaces the script.
    if (!f.open(QIODevice::ReadOnly)) return ShowError(f.errorString());
    m_memo->setPlainText(app::decodeLegacyText(f.readAll()));
}

} // namespace kv::ui
