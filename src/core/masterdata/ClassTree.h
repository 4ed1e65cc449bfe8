#pragma once
#include "common/RuleResult.h"
#include "db/Database.h"

#include <QList>
#include <QString>
#include <optional>

namespace kv {

// The record of one class-tree node: the class row's MainID and its name.
struct TNoteRecord {
    int MainKey = 0;
    QString ClassName;
};

inline const QString kClassTreeRootText = QStringLiteral("所有类别");

// What is selected in a class tree, as the class operations need it.
struct ClassSelection {
    enum class Kind { None, Root, Class };
    Kind kind = Kind::None;
    int key = 0;          // MainID of the selected class
    QString text;         // its name as shown
    int parentKey = 0;    // MainID of its parent class; 0 when it hangs directly under the root

    static ClassSelection none() { return {}; }
    static ClassSelection root() { return {Kind::Root, 0, kClassTreeRootText, 0}; }
    static ClassSelection ofClass(int key, const QString& text, int parentKey) { return {Kind::Class, key, text, parentKey}; }
};

// The class tables and the tables that refer to them. Names outside these lists are a
// programming error (std::invalid_argument); the canonical spelling is returned.
QString classTableName(const QString& table);       // ZlSpClass, ZlCustomClass, ZlEmployeeClass
QString referringTableName(const QString& table);   // ZlSpInfo, ZlCustom, ZlEmployee

// A class table loaded as a tree: node 0 is the root "所有类别", every class hangs under the
// node of its ParentID. Classes come in MainID order, so a parent must have a smaller MainID
// than its children; a class whose parent is not found that way hangs under the root, so
// that it stays visible and can be mended.
class ClassTreeData {
public:
    struct Node {
        TNoteRecord record;   // the root's is {0, "所有类别"}
        int parent = -1;      // index of the parent node; -1 for the root
        QList<int> children;  // indexes, in MainID order
    };
    static constexpr int kRoot = 0;

    ClassTreeData();
    // Runs "SELECT * FROM <table> ORDER BY MainID"; throws db::DbError.
    static ClassTreeData read(db::Database& db, const QString& table);

    int size() const { return int(m_nodes.size()); }
    const Node& node(int index) const { return m_nodes.at(index); }
    // Index of the node of a class; -1 when absent.
    int indexOfKey(int mainKey) const;
    // The class of a node followed by every class below it, depth first (a filter on a
    // class takes its sub-classes with it).
    QList<int> keysFrom(int index) const;
    // The selection description of a node; an index outside the tree is no selection.
    ClassSelection selection(int index) const;

private:
    QList<Node> m_nodes;
};

// The class operations a class window offers.
enum class ClassCommand { AddSameLevel, AddSub, Modify, Delete };

// The refusal of a selection the command cannot work on; ok when it can. A window checks
// it before it asks for a name, and shows a refusal in a plain box ("友情提示").
RuleResult classSelectionRefusal(ClassCommand command, const ClassSelection& selected);

// The class operations, with the name the window asked for. Each refuses its selection as
// classSelectionRefusal does, then a blank name (and, renaming, the name the class has)
// without a message, since there is nothing to do; deleting refuses a class with classes
// below it before one the referring table uses. Each throws db::DbError, also when the
// class went meanwhile ("该分类已不存在，请刷新后再试。"). The caller reloads the tree.
RuleResult AddSameLevelClass(db::Database& db, const QString& table, const ClassSelection& selected, const QString& name);
RuleResult AddSubClass(db::Database& db, const QString& table, const ClassSelection& selected, const QString& name);
// The MainID of the class of that name added last; 0 when there is none.
int newestClassNamed(db::Database& db, const QString& table, const QString& name);
// The class rows (MainID, ParentID, ClassName) in MainID order, as stored.
QList<db::Row> classRows(db::Database& db, const QString& table);
RuleResult ModifyClass(db::Database& db, const QString& table, const ClassSelection& selected, const QString& name);
RuleResult DeleteClass(db::Database& db, const QString& table, const QString& referringTable, const ClassSelection& selected);

} // namespace kv
