/*
 * Shows a class table as a tree and runs the class commands on its selected node. load reads the
 * table into m_data and builds one item per node, storing the node's index under kNodeRole;
 * selection, selectedRecord and selectKey use that index to map items back to nodes. runCommand
 * checks the selection, asks for a name, writes through the class operations, and remembers a
 * newly added class so the next load selects it. Each mouse press saves the current item, which
 * lets a click on that same item emit currentClickedAgain.
 */
#include "widgets/ClassTreeWidget.h"

#include "common/Prompter.h"
#include "widgets/Icons.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace kv::ui {

namespace {
// The item data role that holds a node's index in m_data.
constexpr int kNodeRole = Qt::UserRole + 1;
}

ClassTreeWidget::ClassTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    // itemClicked arrives after the press has already moved the current item, so the item saved by
    // mousePressEvent is used for the comparison. A click that moves to another item emits
    // nothing.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item == m_currentBeforePress) emit currentClickedAgain();
    });
    setObjectName(QStringLiteral("tvClass"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ClassTreeWidget::load(db::Database& db, const QString& table)
{
    clear();
    // The data is reset before the read, so a failed read leaves it empty and matching the cleared
    // tree, not holding the previous table's nodes.
    m_data = ClassTreeData();
    try {
        m_data = ClassTreeData::read(db, table);
    } catch (const db::DbError& e) {
        ShowError(e.message(), kTitleError);
    }
    const QIcon rootIcon = glyphIcon(Glyph::Home, palette::blue);
    const QIcon classIcon = glyphIcon(Glyph::Folder, palette::orange);
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < m_data.size(); ++i) {
        const ClassTreeData::Node& n = m_data.node(i);
        // Parents are looked up in items by index, so a node's parent must come before it in the
        // data's order. A negative parent makes a top-level item.
        auto* item = n.parent < 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(items[n.parent]);
        item->setText(0, n.record.ClassName);
        item->setData(0, kNodeRole, i);
        item->setIcon(0, n.parent < 0 ? rootIcon : classIcon);
        items << item;
    }
    expandAll();
    // With no items (an empty table or a read error), nothing is selected, and m_added is kept for
    // the next load.
    if (items.isEmpty()) return;
    QTreeWidgetItem* current = items.first();
    // A class just added is the one the person goes on with.
    if (const auto added = std::exchange(m_added, std::nullopt)) {
        for (int i = 0; i < m_data.size(); ++i) {
            const ClassTreeData::Node& n = m_data.node(i);
            if (n.parent >= 0 && m_data.node(n.parent).record.MainKey == added->first && n.record.ClassName.trimmed() == added->second)
                current = items[i];
        }
    }
    setCurrentItem(current);
}

bool ClassTreeWidget::runCommand(ClassCommand command, db::Database& db, const QString& table, const QString& referringTable)
{
    const ClassSelection s = selection();
    // The refusal comes before any prompt, so the user is never asked for a name that cannot be
    // used.
    if (const RuleResult r = classSelectionRefusal(command, s)) {
        ShowMessageBox(r.message);
        return false;
    }
    QString name;
    if (command != ClassCommand::Delete) {
        const std::optional<QString> answer =
            command == ClassCommand::Modify
                ? prompter().inputText(QStringLiteral("分类修改"), QStringLiteral("请输入分类名称："), s.text)
                : prompter().inputText(QStringLiteral("增加分类"), QStringLiteral("请输入该级别下不同名称的分类："), QString());
        if (!answer) return false;
        name = *answer;
    }
    RuleResult r;
    try {
        switch (command) {
        case ClassCommand::AddSameLevel: r = AddSameLevelClass(db, table, s, name); break;
        case ClassCommand::AddSub: r = AddSubClass(db, table, s, name); break;
        case ClassCommand::Modify: r = ModifyClass(db, table, s, name); break;
        case ClassCommand::Delete: r = DeleteClass(db, table, referringTable, s); break;
        }
    } catch (const db::DbError& e) {
        ShowError((command == ClassCommand::Delete ? QStringLiteral("删除失败：") : QStringLiteral("保存失败：")) + e.message(),
                  kTitleError);
        return true; // the tree shows what is stored
    }
    // A true RuleResult is a refusal from the class operation. Its message is shown if it has one,
    // and false tells the caller there is no need to reread.
    if (r) {
        if (!r.message.isEmpty()) ShowMessageBox(r.message);
        return false;
    }
    if (command == ClassCommand::AddSameLevel || command == ClassCommand::AddSub)
        m_added = std::pair(command == ClassCommand::AddSub ? s.key : s.parentKey, name.trimmed());
    switch (command) {
    case ClassCommand::AddSameLevel:
    case ClassCommand::AddSub: ShowMessageBox(QStringLiteral("保存成功。")); break;
    case ClassCommand::Modify: ShowMessageBox(QStringLiteral("修改成功")); break;
    case ClassCommand::Delete: ShowMessageBox(QStringLiteral("删除成功。")); break;
    }
    return true;
}

ClassSelection ClassTreeWidget::selection() const
{
    const QTreeWidgetItem* item = currentItem();
    // A current item that is not selected counts as no selection.
    if (!item || !item->isSelected()) return ClassSelection::none();
    return m_data.selection(item->data(0, kNodeRole).toInt());
}

std::optional<TNoteRecord> ClassTreeWidget::selectedRecord() const
{
    const QTreeWidgetItem* item = currentItem();
    if (!item || !item->isSelected()) return std::nullopt;
    return m_data.node(item->data(0, kNodeRole).toInt()).record;
}

void ClassTreeWidget::selectKey(int mainKey)
{
    // Key 0 maps to the root index. A key not in the data leaves the current item unchanged.
    const int index = mainKey == 0 ? ClassTreeData::kRoot : m_data.indexOfKey(mainKey);
    if (index < 0) return;
    // The items are not kept after load, so the tree is walked and matched on the stored node
    // index.
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        if ((*it)->data(0, kNodeRole).toInt() == index) {
            setCurrentItem(*it);
            return;
        }
    }
}

void ClassTreeWidget::mousePressEvent(QMouseEvent* event)
{
    // Saved before the base handler moves the current item.
    m_currentBeforePress = currentItem();
    QTreeWidget::mousePressEvent(event);
}

} // namespace kv::ui
