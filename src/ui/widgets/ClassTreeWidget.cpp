#include "widgets/ClassTreeWidget.h"

#include "widgets/Icons.h"

#include <QHeaderView>

namespace kv::ui {

namespace {
constexpr int kNodeRole = Qt::UserRole + 1;
}

ClassTreeWidget::ClassTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvClass"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ClassTreeWidget::load(db::Database& db, const QString& table)
{
    clear();
    m_data = ClassTreeData();
    if (auto data = LoadClassTree(db, table)) m_data = std::move(*data);
    const QIcon rootIcon = glyphIcon(Glyph::Home, palette::blue);
    const QIcon classIcon = glyphIcon(Glyph::Folder, palette::orange);
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < m_data.size(); ++i) {
        const ClassTreeData::Node& n = m_data.node(i);
        auto* item = n.parent < 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(items[n.parent]);
        item->setText(0, n.record.ClassName);
        item->setData(0, kNodeRole, i);
        item->setIcon(0, n.parent < 0 ? rootIcon : classIcon);
        items << item;
    }
    expandAll();
    if (!items.isEmpty()) setCurrentItem(items.first());
}

ClassSelection ClassTreeWidget::selection() const
{
    const QTreeWidgetItem* item = currentItem();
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
    const int index = mainKey == 0 ? ClassTreeData::kRoot : m_data.indexOfKey(mainKey);
    if (index < 0) return;
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        if ((*it)->data(0, kNodeRole).toInt() == index) {
            setCurrentItem(*it);
            return;
        }
    }
}

} // namespace kv::ui
