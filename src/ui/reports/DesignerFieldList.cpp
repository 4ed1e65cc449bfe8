/*
 * Builds a two-level tree: bold, enabled-only group rows and selectable, draggable leaves that
 * each carry an expression under a custom data role. Groups are the master and detail columns, the
 * variable categories, then fixed page-number and function entries. A double-click emits
 * insertRequested with the leaf's expression; a drag packs the expressions as plain text, which
 * DesignerCanvas::dropEvent turns into a text object.
 */
#include "reports/DesignerFieldList.h"

#include "reports/DataExport.h"

#include <QMimeData>

namespace kv::ui {

namespace {
// Group rows never get this role, so expressionOf returns an empty string for them.
constexpr int kExpressionRole = Qt::UserRole + 1;

QTreeWidgetItem* addGroup(QTreeWidget* tree, const QString& title)
{
    auto* g = new QTreeWidgetItem(tree, {title});
    QFont f = g->font(0);
    f.setBold(true);
    g->setFont(0, f);
    // Enabled only, so groups can be neither selected nor dragged.
    g->setFlags(Qt::ItemIsEnabled);
    return g;
}

void addItem(QTreeWidgetItem* group, const QString& text, const QString& expression, const QString& tip = {})
{
    auto* i = new QTreeWidgetItem(group, {text});
    i->setData(0, kExpressionRole, expression);
    // Without a tip, the tooltip shows the expression itself.
    i->setToolTip(0, tip.isEmpty() ? expression : tip);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
}

void addDataSet(QTreeWidget* tree, const QString& name, const reports::DataSet& ds)
{
    QTreeWidgetItem* g = addGroup(tree, name);
    for (const reports::DataSet::Column& c : ds.columns()) {
        // Shown as "caption（name）" when a caption exists, else the name alone.
        const QString shown = c.caption.isEmpty() ? c.name : QStringLiteral("%1（%2）").arg(c.caption, c.name);
        // The column part of the expression comes from reports::columnTitle, not from the shown
        // text.
        addItem(g, shown, QStringLiteral("[%1.%2]").arg(name, reports::columnTitle(c)));
    }
}

} // namespace

DesignerFieldList::DesignerFieldList(const reports::ReportData& data, QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("DesignerFieldList"));
    setHeaderLabel(QStringLiteral("数据字段（拖到带区上）"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    addDataSet(this, QStringLiteral("主表"), data.master);
    addDataSet(this, QStringLiteral("从表"), data.detail);
    for (const reports::VariableCategory& cat : reports::variableCategories()) {
        QTreeWidgetItem* g = addGroup(this, cat.title);
        for (const QString& v : cat.names) addItem(g, v, QStringLiteral("[%1]").arg(v));
    }
    QTreeWidgetItem* page = addGroup(this, QStringLiteral("页码和行号"));
    addItem(page, QStringLiteral("Page（页码）"), QStringLiteral("[Page]"));
    addItem(page, QStringLiteral("TotalPages（总页数）"), QStringLiteral("[TotalPages]"));
    addItem(page, QStringLiteral("Line（行号）"), QStringLiteral("[Line]"));
    addItem(page, QStringLiteral("Date（打印日期）"), QStringLiteral("[Date]"));
    addItem(page, QStringLiteral("Time（打印时间）"), QStringLiteral("[Time]"));
    QTreeWidgetItem* fn = addGroup(this, QStringLiteral("函数"));
    addItem(fn, QStringLiteral("SmallToBig 金额大写"), QStringLiteral("[SmallToBig(Sum(从表.金额))]"));
    addItem(fn, QStringLiteral("Sum 合计"), QStringLiteral("[Sum(从表.金额)]"));
    addItem(fn, QStringLiteral("Count 行数"), QStringLiteral("[Count()]"));
    addItem(fn, QStringLiteral("Avg 平均"), QStringLiteral("[Avg(从表.单价)]"));
    addItem(fn, QStringLiteral("Max / Min 最大最小"), QStringLiteral("[Max(从表.金额)]"));
    addItem(fn, QStringLiteral("FormatFloat 数字格式"), QStringLiteral("[FormatFloat('#,##0.00', 主表.BillMoney)]"));
    addItem(fn, QStringLiteral("FormatDateTime 日期格式"), QStringLiteral("[FormatDateTime('yyyy年mm月dd日', 主表.dDate)]"));
    addItem(fn, QStringLiteral("IIf 条件"), QStringLiteral("[IIf(主表.IsSH, '已审核', '未审核')]"));
    // Expands the top level so every group's items show at once.
    expandToDepth(0);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Group rows give an empty expression and are ignored.
        const QString e = expressionOf(item);
        if (!e.isEmpty()) emit insertRequested(e);
    });
}

QString DesignerFieldList::expressionOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kExpressionRole).toString() : QString();
}

QStringList DesignerFieldList::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData* DesignerFieldList::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    QStringList parts;
    for (const QTreeWidgetItem* i : items)
        if (!expressionOf(i).isEmpty()) parts << expressionOf(i);
    // Returning nullptr when only groups are chosen means no drag starts.
    if (parts.isEmpty()) return nullptr;
    auto* m = new QMimeData;
    // Several items join into one text with spaces, so one drop makes one text object.
    m->setText(parts.join(QLatin1Char(' ')));
    return m;
}

} // namespace kv::ui
