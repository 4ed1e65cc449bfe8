#include "queries/TfrmOpenOrders.h"

#include "bills/BillKind.h"
#include "common/Prompter.h"
#include "queries/OrderReportForms.h"
#include "queries/OrderReports.h"
#include "reports/TfrmReport.h"
#include "session/Tdm.h"
#include "shell/WindowRegistry.h"

#include <QComboBox>

namespace kv::ui {

namespace {

QList<RowColumn> columnsFor(TfrmOpenOrders::By by)
{
    QList<RowColumn> out;
    if (by == TfrmOpenOrders::ByGoods)
        out = {{QStringLiteral("SpCode"), QStringLiteral("商品编码")},
               {QStringLiteral("SpName"), QStringLiteral("商品名称")},
               {QStringLiteral("SpDw"), QStringLiteral("单位")}};
    else {
        const QString who = by == TfrmOpenOrders::ByCustomer ? QStringLiteral("客户") : QStringLiteral("供应商");
        out = {{QStringLiteral("UnitCode"), who + QStringLiteral("编码")}, {QStringLiteral("TheUnit"), who + QStringLiteral("名称")}};
    }
    out << RowColumn{QStringLiteral("Orders"), QStringLiteral("订单数"), RowColumn::Number}
        << RowColumn{QStringLiteral("Ordered"), QStringLiteral("订购数量"), RowColumn::Count}
        << RowColumn{QStringLiteral("Delivered"), QStringLiteral("已执行数量"), RowColumn::Count}
        << RowColumn{QStringLiteral("OpenQty"), QStringLiteral("未执行数量"), RowColumn::Count}
        << RowColumn{QStringLiteral("OpenMoney"), QStringLiteral("未执行金额"), RowColumn::Money};
    return out;
}

} // namespace

TfrmOpenOrders::TfrmOpenOrders(Tdm& dm, QWidget* parent) : TfrmRowReport(dm, QStringLiteral("TfrmOpenOrders"), QStringLiteral("未完成订单查询"), parent)
{
    m_by = new QComboBox(this);
    m_by->setObjectName(QStringLiteral("cbBy"));
    m_by->addItems({QStringLiteral("按客户"), QStringLiteral("按供应商"), QStringLiteral("按商品")});
    addCondition(QStringLiteral("查询方式"), m_by);
    m_kind = newKindBox({btXSDD, btCGDD});
    addCondition(QStringLiteral("订单类型"), m_kind);
    finishLayout(QStringLiteral("dbgOpenOrders"), QStringLiteral("只统计已审核、未关闭的订单；未执行金额按订单行折后单价计算。"));

    connect(m_by, &QComboBox::currentIndexChanged, this, &TfrmOpenOrders::byChanged);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &TfrmOpenOrders::refresh);
    byChanged();
}

// A customer's orders are sales orders and a supplier's purchase orders; only goods are
// found in both, so only then is the kind chosen.
void TfrmOpenOrders::byChanged()
{
    const By by = By(m_by->currentIndex());
    {
        const QSignalBlocker quiet(m_kind);
        if (by == ByCustomer) m_kind->setCurrentIndex(0);
        else if (by == BySupplier) m_kind->setCurrentIndex(1);
    }
    m_kind->setEnabled(by == ByGoods);
    refresh();
}

const bills::BillKind& TfrmOpenOrders::kind() const { return bills::billKind(m_kind->currentData().toString()); }

queries::OrderGrouping TfrmOpenOrders::grouping() const
{
    return By(m_by->currentIndex()) == ByGoods ? queries::OrderGrouping::Goods : queries::OrderGrouping::Partner;
}

void TfrmOpenOrders::refresh()
{
    const QList<RowColumn> columns = columnsFor(By(m_by->currentIndex()));
    setRowColumns(grid(), columns);
    QList<db::Row> rows;
    try {
        rows = queries::openOrderSummary(dm().con(), kind(), grouping());
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("查询未完成订单错误：") + errorText(e));
        return;
    }
    fillRowTable(grid(), columns, rows, formats());
}

void TfrmOpenOrders::print()
{
    printing([this] {
        const QList<db::Row> rows = queries::openOrderSummary(dm().con(), kind(), grouping());
        if (rows.isEmpty()) return ShowWarning(QStringLiteral("没有数据可打印。"));
        TfrmReport::ShowReport(dm(), queries::openOrdersForm(kind(), grouping()), queries::openOrderRows(rows, kind(), grouping()), 0, {}, this);
    });
}

void registerOpenOrdersWindow(WindowRegistry& r)
{
    r.addTab(QStringLiteral("mmOpenOrders"), QStringLiteral("TfrmOpenOrders"), [](const WindowContext& c) { return new TfrmOpenOrders(c.dm); });
}

} // namespace kv::ui
