#pragma once
#include "masterdata/ClassTree.h"

#include <QTreeWidget>
#include <optional>
#include <utility>

namespace kv::ui {

// The tree of a class table (goods, partner or employee classes) under the root
// "所有类别", each node carrying its class record.
class ClassTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit ClassTreeWidget(QWidget* parent = nullptr);

    // LoadClassTree: fills the tree from the table, expands it and selects the root (or the
    // class runCommand has just added); a database error is shown and leaves the tree empty.
    void load(db::Database& db, const QString& table);
    // Runs a class command on the selected node as every class window does: a selection it
    // cannot work on is refused in a plain box before anything is asked, adding and renaming
    // ask for the name, and success or the database error is told. True when the table was
    // written (or a write failed), so the caller reads the tree again.
    bool runCommand(ClassCommand command, db::Database& db, const QString& table, const QString& referringTable = {});
    // What is selected, as the class operations take it.
    ClassSelection selection() const;
    // The class record of the selected node; nullopt for none.
    std::optional<TNoteRecord> selectedRecord() const;
    const ClassTreeData& data() const { return m_data; }
    // Selects the node of a class, or the root for key 0.
    void selectKey(int mainKey);

signals:
    // A click on the node that was already current: the current node does not move, yet
    // the person asked for that class again (after a search, say).
    void currentClickedAgain();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ClassTreeData m_data;
    QTreeWidgetItem* m_currentBeforePress = nullptr;
    // The class added last, by its parent's key and name, until the next load selects it.
    std::optional<std::pair<int, QString>> m_added;
};

} // namespace kv::ui
