/*
 * Shared list-window logic for the master data. MasterList<Base> reads the current row's key,
 * opens the dialog in add, edit or view mode and reloads afterwards. It also deletes through
 * askAndRetry, and applies filters by reopening the model only when its parameters change.
 * ClassedMasterList adds a class tree that filters the list, turns the print button into an
 * import, and rebuilds the pinyin short codes of the loaded rows. openData loads the tree first
 * and then calls RefreshRecord, which stores the filter and passes it to the virtual applyFilter.
 * The m_loadingTree flag keeps the tree's own signals from refiltering while it is being filled.
 */
#include "masterdata/MasterList.h"

#include "masterdata/ClassTree.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "masterdata/ShortCodes.h"
#include "shell/ItemIcons.h"
#include "widgets/ClassTreeWidget.h"
#include "widgets/DataGrid.h"
#include "widgets/ToolBar.h"

#include <QAction>
#include <QToolButton>

namespace kv::ui {

// Carries the condition's SQL and parameters over unchanged.
grid::Filter toFilter(const masterdata::Condition& c) { return {c.sql, c.params}; }

template <class Base>
MasterList<Base>::MasterList(Tdm& dm, MasterListInfo info, QWidget* parent) : Base(dm, parent), m_info(std::move(info))
{
    this->setObjectName(m_info.objectName);
    this->setWindowTitle(m_info.caption);
    this->setModuleName(m_info.moduleName);
    this->setWindowIcon(itemIcon(m_info.moduleName));
    // The columns are fixed here, so the grid's columns stay the same whatever query is opened
    // later.
    this->model()->setColumns(m_info.columns);
    this->btnRefresh()->show();
}

// Returns an empty key and shows the warning when the model is not open, when there is no current
// row (row -1), or when the key field is empty. Every caller stops on an empty key.
template <class Base>
QString MasterList<Base>::currentKey(const QString& noRecordMessage)
{
    const int row = this->grid()->currentRow();
    const QString key = (this->model()->isOpen() && row >= 0) ? this->model()->record(row).text(m_info.keyField) : QString();
    if (key.isEmpty()) ShowWarning(noRecordMessage);
    return key;
}

template <class Base>
void MasterList<Base>::openDialog(TOpType mode, const QString& key)
{
    // An exception from creating or running the dialog is shown as an error instead of leaving the
    // list.
    try {
        std::unique_ptr<TfrmBaseBaseInfoInput> dlg = createDialog();
        switch (mode) {
        case otAdd: dlg->AddRecord(); break;
        case otEdit: dlg->EditRecord(key); break;
        case otView: dlg->ViewRecord(key); break;
        }
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e));
    }
    // Runs after success, cancel or failure alike, so changes made in the dialog always show up.
    reload();
}

template <class Base>
void MasterList<Base>::AddRecord()
{
    openDialog(otAdd, {});
}

template <class Base>
void MasterList<Base>::EditRecord()
{
    // The edit command prefers noRecordForEdit when it is set; the fee item list uses this to show
    // its own message.
    const QString key = currentKey(m_info.noRecordForEdit.isEmpty() ? m_info.noRecordMessage : m_info.noRecordForEdit);
    if (!key.isEmpty()) openDialog(otEdit, key);
}

template <class Base>
void MasterList<Base>::ViewRecord()
{
    const QString key = currentKey(m_info.noRecordMessage);
    if (!key.isEmpty()) openDialog(otView, key);
}

template <class Base>
void MasterList<Base>::DelRecord()
{
    const QString key = currentKey(m_info.noRecordMessage);
    if (key.isEmpty()) return;
    try {
        // askAndRetry passes the collected answers to deleteRow. A refusal shows its message, and
        // only an OK result reloads. Any exception other than DbError is not caught here.
        const RuleResult r = askAndRetry([&](const Answers& answers) { return deleteRow(key, answers); });
        if (r.refused()) ShowWarning(r.message);
        if (r.isOk()) reload();
    } catch (const db::DbError& e) {
        ShowError(QStringLiteral("删除失败。错误信息：") + e.message());
    }
}

template <class Base>
void MasterList<Base>::RefreshRecord(const grid::Filter& where)
{
    // Stored in m_filter before it is applied.
    m_filter = where;
    applyFilter(where);
}

template <class Base>
void MasterList<Base>::applyFilter(const grid::Filter& filter)
{
    // Each call starts from a fresh copy of the configured query, so sDefault reflects the setting
    // as it is now.
    grid::ListQuery q = m_info.query;
    if (!m_info.defaultSetting.isEmpty())
        q.params.insert(QStringLiteral("sDefault"), this->dm().settings.str(m_info.defaultSetting).trimmed());
    // The filter is set on every call; the reopen below happens only when it is needed.
    this->model()->setFilter(filter);
    // The default may have changed in a dialog since the list was opened.
    if (!this->model()->isOpen() || this->model()->query().params != q.params) this->model()->open(q);
}

// The template is defined in this file, so only these two bases are instantiated and can be used.
template class MasterList<TfrmBaseBaseInfoLeftManager>;
template class MasterList<TfrmBaseBaseInfoNotLeftManager>;

ClassedMasterList::ClassedMasterList(Tdm& dm, masterdata::MasterKind kind, MasterListInfo info, QList<TFieldObj> searchFields,
                                     std::function<void(Tdm&, QWidget*)> import, QWidget* parent)
    : MasterList(dm, std::move(info), parent), m_kind(kind), m_searchFields(std::move(searchFields))
{
    // The base's print button imports a workbook here.
    btnPrint()->setText(QStringLiteral("导入"));
    btnPrint()->setToolTip(import ? QStringLiteral("从Excel文件导入") : QStringLiteral("导入功能尚未提供"));
    btnPrint()->setIcon(glyphIcon(Glyph::Excel, palette::green));
    btnPrint()->show();
    btnPrint()->setEnabled(bool(import));
    // Drops every connection from the print button to this window's slots, so a click only runs
    // the import connected below.
    disconnect(btnPrint(), nullptr, this, nullptr);
    connect(btnPrint(), &QToolButton::clicked, this, [this, import] {
        if (!import) return;
        guarded([&] {
            import(this->dm(), this);
            // The list is reloaded only when the import returns without throwing.
            reload();
        });
    });
    m_btnShortCode = insertToolButton(toolBar(), btnClose(), QStringLiteral("btnIMCode"), QStringLiteral("生成拼音简码"), Glyph::Tag,
                                      palette::indigo);
    connect(m_btnShortCode, &QToolButton::clicked, this, [this] { guarded([this] { makeShortCodes(); }); });

    tvClass()->setToolTip(QStringLiteral("右键可进行类别操作：新增、修改等"));
    // The tree's refresh action reloads only the tree.
    connect(refreshClassAction(), &QAction::triggered, this, [this] { reloadTree(); });
    // "刷新" reads every record again, and the classes with them: a class added in a record
    // dialog meanwhile shows up.
    connect(btnRefresh(), &QToolButton::clicked, this, [this] { reloadTree(); });
    // Each action is added to the tree widget and runs classCommand with its command.
    auto treeItem = [this](const char* name, const QString& caption, Glyph g, ClassCommand command) {
        auto* a = new QAction(glyphIcon(g, palette::teal), caption, tvClass());
        a->setObjectName(QString::fromLatin1(name));
        tvClass()->addAction(a);
        connect(a, &QAction::triggered, this, [this, command] { classCommand(command); });
    };
    treeItem("mnuAddSame", QStringLiteral("新增同级类别"), Glyph::SameLevel, ClassCommand::AddSameLevel);
    treeItem("mnuAddChild", QStringLiteral("新增下级类别"), Glyph::SubLevel, ClassCommand::AddSub);
    treeItem("mnuModClass", QStringLiteral("修改当前类别"), Glyph::Edit, ClassCommand::Modify);
    const auto filterByClass = [this] { filterBySelectedClass(); };
    // The arrow keys and a click on another class move the current class; a click on the
    // class already current moves nothing, so it filters by itself.
    connect(tvClass(), &QTreeWidget::currentItemChanged, this, filterByClass);
    connect(tvClass(), &ClassTreeWidget::currentClickedAgain, this, filterByClass);
}

// Adds the search fields given at construction, in their order.
void ClassedMasterList::FillSearchFields()
{
    for (const TFieldObj& f : m_searchFields) addSearchField(f.column, f.caption);
}

void ClassedMasterList::openData()
{
    // The tree is loaded before the records, with an empty filter.
    reloadTree();
    RefreshRecord({});
}

// Searches read the kind's master table. The goods list overrides this to name its own table.
grid::SearchSource ClassedMasterList::searchSource() const { return {masterdata::masterTable(m_kind).table}; }

void ClassedMasterList::reloadTree()
{
    // While the tree loads, its selection signals reach filterBySelectedClass and return at once.
    m_loadingTree = true;
    tvClass()->load(dm().con(), masterdata::masterTable(m_kind).classTable);
    m_loadingTree = false;
}

void ClassedMasterList::classCommand(ClassCommand command)
{
    // The selection is taken before the command runs, so that it can be restored after the reload.
    const int key = tvClass()->selection().key;
    // When the command does not go through, neither the tree nor the list changes.
    if (!tvClass()->runCommand(command, dm().con(), masterdata::masterTable(m_kind).classTable)) return;
    reloadTree();
    if (command == ClassCommand::AddSameLevel || command == ClassCommand::AddSub) {
        // The tree shows the class just added; the list follows it.
        filterBySelectedClass();
        return;
    }
    // After a modify, the class selected before is selected again under the guard, so the list
    // keeps its current rows.
    m_loadingTree = true;
    tvClass()->selectKey(key);
    m_loadingTree = false;
}

void ClassedMasterList::filterBySelectedClass()
{
    // Nothing happens while reloadTree or classCommand is setting the selection.
    if (m_loadingTree) return;
    const ClassSelection s = tvClass()->selection();
    if (s.kind == ClassSelection::Kind::None) return;
    // A class selection filters by its key. Any other selection that is not None passes 0 to
    // classFilter.
    guarded([&] { RefreshRecord(toFilter(masterdata::classFilter(m_kind, s.kind == ClassSelection::Kind::Class ? s.key : 0))); });
}

void ClassedMasterList::makeShortCodes()
{
    if (!model()->isOpen() || grid()->isEmpty()) {
        // Uses m_noRowsForShortCodes when it is set, and otherwise the list's no-record message.
        ShowWarning(m_noRowsForShortCodes.isEmpty() ? info().noRecordMessage : m_noRowsForShortCodes);
        return;
    }
    QStringList codes;
    // Collects the key of every row the model holds; returning true moves on to the next row.
    model()->forEachRow([&](const db::Row& r) {
        codes << r.text(info().keyField);
        return true;
    });
    try {
        masterdata::regenerateShortCodes(dm().con(), m_kind, codes);
        ShowTip(QStringLiteral("生成拼音简码成功。"));
        reload();
    } catch (const db::DbError& e) {
        // A database error is reported through ShowTip, the same way as a success.
        ShowTip(QStringLiteral("错误:") + e.message());
    }
    // The grid moves to its first row whether the rebuild succeeded or failed.
    grid()->first();
}

// Adds nothing of its own: no class tree, no import and no short codes.
PlainMasterList::PlainMasterList(Tdm& dm, MasterListInfo info, QWidget* parent) : MasterList(dm, std::move(info), parent) {}

} // namespace kv::ui
