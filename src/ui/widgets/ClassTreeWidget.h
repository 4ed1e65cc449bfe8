#pragma once
#include "common/ClassTree.h"

#include <QTreeWidget>

namespace kv::ui {

// The tree of a class table (goods, partner or employee classes) under the root
// "所有类别", each node carrying its class record.
class ClassTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit ClassTreeWidget(QWidget* parent = nullptr);

    // LoadClassTree: fills the tree from the table, expands it and selects the root; a
    // database error is shown and leaves the tree empty.
    void load(db::Database& db, const QString& table);
    // What is selected, as the class operations take it.
    ClassSelection selection() const;
    // The class record of the selected node; nullopt for none.
    std::optional<TNoteRecord> selectedRecord() const;
    const ClassTreeData& data() const { return m_data; }
    // Selects the node of a class, or the root for key 0.
    void selectKey(int mainKey);

private:
    ClassTreeData m_data;
};

} // namespace kv::ui
