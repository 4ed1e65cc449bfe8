/*
 * Reads and edits a tree of classes stored as MainID/ParentID rows in one of three class tables;
 * each table name is checked against a fixed list before it goes into SQL. ClassTreeData holds the
 * rows as nodes under a root with no row of its own, and selection turns a node into the
 * ClassSelection the edit functions take. The edit functions ask for a name through the prompter,
 * refuse a missing or root selection where their rule says so, and report the outcome in a message
 * box. runWrite turns an engine error, or a write that touched no row, into a shown error.
 */
#include "common/ClassTree.h"

#include "common/Prompter.h"

#include <QHash>
#include <functional>
#include <stdexcept>

namespace kv {

namespace {

QString canonical(const QString& table, std::initializer_list<const char*> names, const char* what)
{
    // Returns the listed spelling, so "zlspclass" goes into SQL as ZlSpClass; any name not on the
    // list throws.
    for (const char* name : names)
        if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return QLatin1String(name);
    throw std::invalid_argument(std::string(what) + " not in the program's list: " + table.toStdString());
}

// Runs a write; reports success or the engine's message after the prefix. A write that
// found no row means another user removed the class meanwhile.
bool runWrite(const std::function<int()>& write, const QString& success, const QString& failurePrefix)
{
    try {
        // A write that touched no row shows the error and still returns true, like a success; only
        // an engine error returns false.
        if (write() == 0) {
            ShowError(failurePrefix + QStringLiteral("该分类已不存在，请刷新后再试。"), kTitleError);
            return true;
        }
    } catch (const db::DbError& e) {
        ShowError(failurePrefix + e.message(), kTitleError);
        return false;
    }
    ShowMessageBox(success);
    return true;
}

bool insertClass(db::Database& db, const QString& table, int parent)
{
    const std::optional<QString> name =
        prompter().inputText(QStringLiteral("增加分类"), QStringLiteral("请输入该级别下不同名称的分类："), QString());
    // Cancelling, or entering only blanks, adds nothing.
    if (!name || name->trimmed().isEmpty()) return false;
    return runWrite([&] {
        return db.exec(QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (:iParent, :sName)").arg(table),
                       {{QStringLiteral("iParent"), parent}, {QStringLiteral("sName"), *name}});
    }, QStringLiteral("保存成功。"), QStringLiteral("保存失败："));
}

// Refuses a missing selection (for adding, also one without text) and, when rootRefusal is
// given, the root; true when the operation may go on.
bool selectionAccepted(const ClassSelection& s, bool needsText, const QString& noneRefusal, const QString& rootRefusal = {})
{
    if (s.kind == ClassSelection::Kind::None || (needsText && s.text.isEmpty())) {
        ShowMessageBox(noneRefusal);
        return false;
    }
    if (s.kind == ClassSelection::Kind::Root && !rootRefusal.isEmpty()) {
        ShowMessageBox(rootRefusal);
        return false;
    }
    return true;
}

} // namespace

QString classTableName(const QString& table)
{
    return canonical(table, {"ZlSpClass", "ZlCustomClass", "ZlEmployeeClass"}, "class table");
}

QString referringTableName(const QString& table)
{
    return canonical(table, {"ZlSpInfo", "ZlCustom", "ZlEmployee"}, "referring table");
}

ClassTreeData::ClassTreeData()
{
    // The root comes first, with key 0 and parent -1.
    m_nodes.append(Node{{0, kClassTreeRootText}, -1, {}});
}

ClassTreeData ClassTreeData::read(db::Database& db, const QString& table)
{
    const QList<db::Row> rows = db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY MainID").arg(classTableName(table)));
    ClassTreeData tree;
    QHash<int, int> indexOf;
    for (const db::Row& r : rows) {
        const int key = r.integer(QStringLiteral("MainID"));
        const int parentKey = r.integer(QStringLiteral("ParentID"));
        // Rows come in MainID order, so a parent is found only if it has already been read. A row
        // whose parent has not been read yet, or does not exist, hangs under the root.
        const int parent = parentKey == 0 ? kRoot : indexOf.value(parentKey, kRoot);
        const int index = tree.size();
        tree.m_nodes.append(Node{{key, r.rawText(QStringLiteral("ClassName"))}, parent, {}});
        tree.m_nodes[parent].children.append(index);
        indexOf.insert(key, index);
    }
    return tree;
}

int ClassTreeData::indexOfKey(int mainKey) const
{
    // Starts at 1, so the root is never matched by key.
    for (int i = 1; i < size(); ++i)
        if (m_nodes[i].record.MainKey == mainKey) return i;
    return -1;
}

ClassSelection ClassTreeData::selection(int index) const
{
    if (index < 0 || index >= size()) return ClassSelection::none();
    if (index == kRoot) return ClassSelection::root();
    const Node& n = m_nodes[index];
    // A top-level class reports parent key 0, the ParentID stored for it.
    const int parentKey = n.parent == kRoot ? 0 : m_nodes[n.parent].record.MainKey;
    return ClassSelection::ofClass(n.record.MainKey, n.record.ClassName, parentKey);
}

std::optional<ClassTreeData> LoadClassTree(db::Database& db, const QString& table)
{
    try {
        return ClassTreeData::read(db, table);
    } catch (const db::DbError& e) {
        ShowError(e.message(), kTitleError);
        return std::nullopt;
    }
}

bool AddSameLevelClass(db::Database& db, const QString& table, const ClassSelection& selected)
{
    const QString t = classTableName(table);
    // The root cannot have a sibling; a new class goes under the selected class's parent.
    if (!selectionAccepted(selected, true, QStringLiteral("请选中一个同级的分类。"),
                           QStringLiteral("当前选中的已是项级分类。。。请新增下级分类")))
        return false;
    return insertClass(db, t, selected.parentKey);
}

bool AddSubClass(db::Database& db, const QString& table, const ClassSelection& selected)
{
    const QString t = classTableName(table);
    if (!selectionAccepted(selected, true, QStringLiteral("请选中一个分类。"))) return false;
    // A subclass of the root is stored with ParentID 0, which makes it a top-level class.
    return insertClass(db, t, selected.kind == ClassSelection::Kind::Root ? 0 : selected.key);
}

bool ModifyClass(db::Database& db, const QString& table, const ClassSelection& selected)
{
    const QString t = classTableName(table);
    if (!selectionAccepted(selected, false, QStringLiteral("请选择一个要修改的分类"), QStringLiteral("顶级分类，不能修改。。。")))
        return false;
    const std::optional<QString> name =
        prompter().inputText(QStringLiteral("分类修改"), QStringLiteral("请输入分类名称："), selected.text);
    // A name that is unchanged after trimming writes nothing.
    if (!name || name->trimmed().isEmpty() || name->trimmed() == selected.text.trimmed()) return false;
    return runWrite([&] {
        return db.exec(QStringLiteral("UPDATE %1 SET ClassName = :sName WHERE MainID = :iKey").arg(t),
                       {{QStringLiteral("sName"), *name}, {QStringLiteral("iKey"), selected.key}});
    }, QStringLiteral("修改成功"), QStringLiteral("保存失败："));
}

bool DeleteClass(db::Database& db, const QString& table, const QString& referringTable, const ClassSelection& selected)
{
    const QString t = classTableName(table);
    const QString ref = referringTableName(referringTable);
    if (!selectionAccepted(selected, false, QStringLiteral("请选中一个待删除的分类。"), QStringLiteral("顶级分类不能删除。")))
        return false;
    const db::Params key{{QStringLiteral("iKey"), selected.key}};
    const QString failure = QStringLiteral("删除失败：");
    try {
        // The child rule is reported first, even when the class is also in use.
        if (db.exists(QStringLiteral("SELECT ParentID FROM %1 WHERE ParentID = :iKey LIMIT 1").arg(t), key)) {
            ShowMessageBox(QStringLiteral("该类别下有子类，请删除子类再删除该类别。"));
            return false;
        }
        // Next, any record in the referring table whose ClassID is this class blocks the delete.
        if (db.exists(QStringLiteral("SELECT ClassID FROM %1 WHERE ClassID = :iKey LIMIT 1").arg(ref), key)) {
            ShowMessageBox(QStringLiteral("该类别已经被相关的资料表引用，请删除相关的资料。"));
            return false;
        }
    } catch (const db::DbError& e) {
        ShowError(failure + e.message(), kTitleError);
        return false;
    }
    // A delete that finds no row is reported as a class that has vanished.
    return runWrite([&] { return db.exec(QStringLiteral("DELETE FROM %1 WHERE MainID = :iKey").arg(t), key); },
                    QStringLiteral("删除成功。"), failure);
}

} // namespace kv
