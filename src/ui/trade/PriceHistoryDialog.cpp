/*
 * Shows two read-only tables of a goods' past prices, both filled from bills::priceHistory: the
 * first for the given partner, the second with an empty partner string. The sales flag chooses the
 * window title and both captions, and it is passed to each query. historyTable turns one list of
 * price points into a table with a fixed set of eight columns.
 */
#include "trade/PriceHistoryDialog.h"

#include "bills/PriceHistory.h"
#include "session/Tdm.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// Makes one row per price point. Dates show as yyyy-MM-dd, quantity uses the count format, and
// price, cost and margin use the price format, both taken from the module's settings.
QTableWidget* historyTable(Tdm& dm, const QList<bills::PricePoint>& points, const QString& name, QWidget* parent)
{
    const QStringList titles{QStringLiteral("日期"), QStringLiteral("单据编号"), QStringLiteral("往来单位"), QStringLiteral("单位"),
                             QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("成本价"), QStringLiteral("毛利")};
    auto* t = new QTableWidget(int(points.size()), int(titles.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(titles);
    // Cells cannot be edited, since the table only reports past bills.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    const QString price = dm.settings.priceFormat(), count = dm.settings.countFormat();
    for (int r = 0; r < points.size(); ++r) {
        const bills::PricePoint& p = points[r];
        const QStringList cells{p.date.toString(QStringLiteral("yyyy-MM-dd")), p.billCode, p.partnerName, p.unit,
                                p.qty.format(count), p.price.format(price), p.cost.format(price), p.margin.format(price)};
        for (int c = 0; c < cells.size(); ++c) t->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Columns are sized after filling so that the widths fit the longest formatted value.
    t->resizeColumnsToContents();
    return t;
}

} // namespace

PriceHistoryDialog::PriceHistoryDialog(Tdm& dm, bool sales, const QString& partner, const QString& goods, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PriceHistoryDialog"));
    setWindowTitle(sales ? QStringLiteral("历史售价：%1").arg(goods) : QStringLiteral("历史进价：%1").arg(goods));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(sales ? QStringLiteral("最近卖给本单位的价格") : QStringLiteral("最近从本单位进货的价格"), this));
    // The object names gridPartner and gridAll tell the two otherwise alike tables apart.
    layout->addWidget(historyTable(dm, bills::priceHistory(dm, sales, partner, goods), QStringLiteral("gridPartner"), this));
    layout->addWidget(new QLabel(sales ? QStringLiteral("最近卖给所有单位的价格") : QStringLiteral("最近从所有单位进货的价格"), this));
    // An empty partner string asks for the history across all partners.
    layout->addWidget(historyTable(dm, bills::priceHistory(dm, sales, QString(), goods), QStringLiteral("gridAll"), this));
    resize(720, 480);
}

} // namespace kv::ui
