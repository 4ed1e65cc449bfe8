/*
 * Loads a class table into an in-memory tree and runs the add, rename and delete operations on its
 * rows, each gated by what is selected in the tree. Every public entry passes its table name
 * through classTableName or referringTableName before splicing it into SQL, so only the listed
 * spellings reach a statement. A window takes a ClassSelection from ClassTreeData::selection,
 * classSelectionRefusal decides whether the command may run, and the write helpers re-check the
 * rows they depend on inside a transaction and throw db::DbError when an update or delete matched
 * no row.
 */
#include "masterdata/ClassTree.h"

#include "common/TextHelpers.h"

#include <QHash>
#include <stdexcept>

namespace kv {

namespace {

// Compares case-insensitively but returns the spelling from the list, so "zlspclass" gives
// "ZlSpClass"; any other name throws std::invalid_argument with what and the given table in the
// text.
QString canonical(const QString& table, std::initializer_list<const char*> names, const char* what)
{
    for (const char* name : names)
        if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return QLatin1String(name);
    throw std::invalid_argument(std::string(what) + " not in the program's list: " + table.toStdString());
}

// A write that found no row: another user removed the class meanwhile.
void changedOne(int rows)
{
    if (rows == 0) throw db::DbError(QStringLiteral("该分类已不存在，请刷新后再试。"));
}

// Shared by AddSameLevelClass and AddSubClass; parent 0 stores the class directly under the root,
// as read() and selection() expect.
RuleResult insertClass(db::Database& db, const QString& table, int parent, const QString& name)
{
    // A blank name is refused without a message, since there is nothing to add.
    if (name.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("ClassName"), {});
    if (hasControlCharacters(name)) return RuleResult::refuse(QStringLiteral("ClassName"), controlCharacterText(QStringLiteral("分类名称")));
    db::Transaction tx(db);
    // A subclass needs its parent for as long as it is being stored (see DeleteClass).
    if (parent != 0) {
        // On the server the parent row is taken with FOR KEY SHARE, which DeleteClass's FOR UPDATE
        // waits on, so the parent cannot be deleted before this insert commits; on SQLite the
        // clause is left out.
        const QString lock = db.isSqlite() ? QString() : QStringLiteral(" FOR KEY SHARE");
        if (!db.exists(QStringLiteral("SELECT MainID FROM %1 WHERE MainID = :iParent%2").arg(table, lock), {{QStringLiteral("iParent"), parent}}))
            return RuleResult::refuse(QStringLiteral("ParentID"), QStringLiteral("上级分类已不存在，请刷新后再试。"));
    }
    db.exec(QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (:iParent, :sName)").arg(table),
            {{QStringLiteral("iParent"), parent}, {QStringLiteral("sName"), name}});
    tx.commit();
    return RuleResult::ok();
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

// The root node exists from construction at index 0 with key 0, so an empty table still yields a
// one-node tree.
ClassTreeData::ClassTreeData()
{
    m_nodes.append(Node{{0, kClassTreeRootText}, -1, {}});
}

// Rows arrive in MainID order and indexOf holds only rows already placed; for rows 3 (parent 7), 5
// (parent 0), 7 (parent 5), class 3 falls under the root because 7 is not yet seen, 5 goes under
// the root and 7 under 5.
ClassTreeData ClassTreeData::read(db::Database& db, const QString& table)
{
    const QList<db::Row> rows = db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY MainID").arg(classTableName(table)));
    ClassTreeData tree;
    QHash<int, int> indexOf;
    for (const db::Row& r : rows) {
        const int key = r.integer(QStringLiteral("MainID"));
        const int parentKey = r.integer(QStringLiteral("ParentID"));
        const int parent = parentKey == 0 ? kRoot : indexOf.value(parentKey, kRoot);
        const int index = tree.size();
        tree.m_nodes.append(Node{{key, r.rawText(QStringLiteral("ClassName"))}, parent, {}});
        // index was taken before the append, so it is the new node's position; children therefore
        // stay in MainID order.
        tree.m_nodes[parent].children.append(index);
        indexOf.insert(key, index);
    }
    return tree;
}

int ClassTreeData::indexOfKey(int mainKey) const
{
    // Starts at 1, so the root's key 0 is never matched.
    for (int i = 1; i < size(); ++i)
        if (m_nodes[i].record.MainKey == mainKey) return i;
    return -1;
}

// Pre-order walk: a node's key, then each child's subtree in turn; the root adds no key of its
// own, so for root→5→7 keysFrom(kRoot) gives [5, 7]. An index outside the tree gives an empty
// list.
QList<int> ClassTreeData::keysFrom(int index) const
{
    QList<int> keys;
    if (index < 0 || index >= size()) return keys;
    if (index != kRoot) keys << m_nodes[index].record.MainKey;
    for (int child : m_nodes[index].children) keys << keysFrom(child);
    return keys;
}

ClassSelection ClassTreeData::selection(int index) const
{
    if (index < 0 || index >= size()) return ClassSelection::none();
    if (index == kRoot) return ClassSelection::root();
    const Node& n = m_nodes[index];
    // A class directly under the root reports parent key 0, the value insertClass stores for a
    // top-level class.
    const int parentKey = n.parent == kRoot ? 0 : m_nodes[n.parent].record.MainKey;
    return ClassSelection::ofClass(n.record.MainKey, n.record.ClassName, parentKey);
}

// Each command has a text for no selection and one for the root; a null root text, as for AddSub,
// lets the root through so a top-level class can be added. needsText makes the two add commands
// also treat a selection with an empty name as none.
RuleResult classSelectionRefusal(ClassCommand command, const ClassSelection& s)
{
    struct Texts { const char* none; const char* root; bool needsText; };
    const Texts t = [&]() -> Texts {
        switch (command) {
        case ClassCommand::AddSameLevel: return {"请选中一个同级的分类。", "当前选中的已是项级分类。。。请新增下级分类", true};
        case ClassCommand::AddSub: return {"请选中一个分类。", nullptr, true};
        case ClassCommand::Modify: return {"请选择一个要修改的分类", "顶级分类，不能修改。。。", false};
        case ClassCommand::Delete: return {"请选中一个待删除的分类。", "顶级分类不能删除。", false};
        }
        return {};
    }();
    const QString field = QStringLiteral("MainID");
    if (s.kind == ClassSelection::Kind::None || (t.needsText && s.text.isEmpty())) return RuleResult::refuse(field, QString::fromUtf8(t.none));
    if (s.kind == ClassSelection::Kind::Root && t.root) return RuleResult::refuse(field, QString::fromUtf8(t.root));
    return RuleResult::ok();
}

RuleResult AddSameLevelClass(db::Database& db, const QString& table, const ClassSelection& selected, const QString& name)
{
    const QString t = classTableName(table);
    // The table name is checked before the selection, so a wrong table throws even when the
    // selection would be refused.
    if (RuleResult r = classSelectionRefusal(ClassCommand::AddSameLevel, selected)) return r;
    // The new class takes the selected class's parent key and so sits beside it.
    return insertClass(db, t, selected.parentKey, name);
}

RuleResult AddSubClass(db::Database& db, const QString& table, const ClassSelection& selected, const QString& name)
{
    const QString t = classTableName(table);
    if (RuleResult r = classSelectionRefusal(ClassCommand::AddSub, selected)) return r;
    // With the root selected the new class gets parent 0 and becomes top-level.
    return insertClass(db, t, selected.kind == ClassSelection::Kind::Root ? 0 : selected.key, name);
}

RuleResult ModifyClass(db::Database& db, const QString& table, const ClassSelection& selected, const QString& name)
{
    const QString t = classTableName(table);
    if (RuleResult r = classSelectionRefusal(ClassCommand::Modify, selected)) return r;
    // Compared trimmed, so renaming "A " to "A" counts as no change and is refused without a
    // message.
    if (name.trimmed().isEmpty() || name.trimmed() == selected.text.trimmed()) return RuleResult::refuse(QStringLiteral("ClassName"), {});
    if (hasControlCharacters(name)) return RuleResult::refuse(QStringLiteral("ClassName"), controlCharacterText(QStringLiteral("分类名称")));
    // A single UPDATE; a class removed meanwhile matches no row and changedOne throws.
    changedOne(db.exec(QStringLiteral("UPDATE %1 SET ClassName = :sName WHERE MainID = :iKey").arg(t),
                       {{QStringLiteral("sName"), name}, {QStringLiteral("iKey"), selected.key}}));
    return RuleResult::ok();
}

RuleResult DeleteClass(db::Database& db, const QString& table, const QString& referringTable, const ClassSelection& selected)
{
    const QString t = classTableName(table);
    const QString ref = referringTableName(referringTable);
    if (RuleResult r = classSelectionRefusal(ClassCommand::Delete, selected)) return r;
    const db::Params key{{QStringLiteral("iKey"), selected.key}};
    // Checked inside the write transaction, and the delete itself repeats the conditions:
    // a record or subclass another client adds in between must not be left without its class.
    db::Transaction tx(db);
    // On the server, reads see only what was committed: the row lock waits for every
    // client storing a record or a subclass in this class (they hold it shared), and
    // makes the next ones wait for the delete and then find the class gone.
    if (!db.isSqlite()) db.rows(QStringLiteral("SELECT MainID FROM %1 WHERE MainID = :iKey FOR UPDATE").arg(t), key);
    // The child rule is reported first, even when the class is also in use.
    if (db.exists(QStringLiteral("SELECT ParentID FROM %1 WHERE ParentID = :iKey LIMIT 1").arg(t), key))
        return RuleResult::refuse(QStringLiteral("MainID"), QStringLiteral("该类别下有子类，请删除子类再删除该类别。"));
    // Only records of this exact class are looked for; records in subclasses are already ruled out
    // by the subclass check above.
    if (db.exists(QStringLiteral("SELECT ClassID FROM %1 WHERE ClassID = :iKey LIMIT 1").arg(ref), key))
        return RuleResult::refuse(QStringLiteral("MainID"), QStringLiteral("该类别已经被相关的资料表引用，请删除相关的资料。"));
    // The NOT EXISTS clauses repeat both checks in the delete itself, so a subclass or record
    // added after the checks makes it match no row; changedOne then throws before commit.
    changedOne(db.exec(QStringLiteral("DELETE FROM %1 WHERE MainID = :iKey AND NOT EXISTS (SELECT 1 FROM %1 c WHERE c.ParentID = :iKey)"
                                      " AND NOT EXISTS (SELECT 1 FROM %2 r WHERE r.ClassID = :iKey)")
                           .arg(t, ref),
                       key));
    tx.commit();
    return RuleResult::ok();
}

// MAX over the same-named classes gives the largest MainID; with no match it yields NULL, which
// toInt turns into 0.
int newestClassNamed(db::Database& db, const QString& table, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT MAX(MainID) FROM %1 WHERE ClassName=:sName").arg(classTableName(table)),
                     {{QStringLiteral("sName"), name}})
        .toInt();
}

QList<db::Row> classRows(db::Database& db, const QString& table)
{
    return db.rows(QStringLiteral("SELECT MainID, ParentID, ClassName FROM %1 ORDER BY MainID").arg(classTableName(table)));
}

} // namespace kv
