/*
 * Builds the open-orders window on the row-report base: a grouping box and an order-kind box sit
 * in the condition bar, and each change of either reruns refresh(). refresh() and print() both
 * read the summary from the core query with the current kind and grouping. They then shape the
 * same rows into that grouping's columns for the table, or into its printed form. A failed query
 * in refresh() shows an error and leaves the table as it was, while print() reports its failures
 * through printing().
 */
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

TfrmOpenOrders::TfrmOpenOrders(Tdm& dm, QWidget* parent) : TfrmRowReport(dm, QStringLiteral("TfrmOpenOrders"), QStringLiteral("未完成订单查询"), parent)
{
    // The item order must match the By enum, because the index is cast straight to By: 0 is
    // customer, 1 is supplier and 2 is goods.
    m_by = new QComboBox(this);
    m_by->setObjectName(QStringLiteral("cbBy"));
    m_by->addItems({QStringLiteral("按客户"), QStringLiteral("按供应商"), QStringLiteral("按商品")});
    addCondition(QStringLiteral("查询方式"), m_by);
    // Item 0 is the sales-order kind and item 1 the purchase-order kind; byChanged selects by
    // these positions.
    m_kind = newKindBox({btXSDD, btCGDD});
    addCondition(QStringLiteral("订单类型"), m_kind);
    finishLayout(QStringLiteral("dbgOpenOrders"), QStringLiteral("只统计已审核、未关闭的订单；未执行金额按订单行折后单价计算。"));

    connect(m_by, &QComboBox::currentIndexChanged, this, &TfrmOpenOrders::byChanged);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &TfrmOpenOrders::refresh);
    // Called once after the connections so the kind box is set and enabled to match the first
    // grouping, and the table is filled on opening.
    byChanged();
}

// A customer's orders are sales orders and a supplier's purchase orders; only goods are
// found in both, so only then is the kind chosen.
void TfrmOpenOrders::byChanged()
{
    const By by = By(m_by->currentIndex());
    {
        // Blocks the kind box's signal so that setting its index here does not fire refresh; the
        // single refresh below covers both changes.
        const QSignalBlocker quiet(m_kind);
        if (by == ByCustomer) m_kind->setCurrentIndex(0);
        else if (by == BySupplier) m_kind->setCurrentIndex(1);
    }
    // By customer, the kind is forced to index 0 and greyed out; only by goods leaves the kind to
    // the user.
    m_kind->setEnabled(by == ByGoods);
    refresh();
}

const bills::BillKind& TfrmOpenOrders::kind() const { return bills::billKind(m_kind->currentData().toString()); }

queries::OrderGrouping TfrmOpenOrders::grouping() const
{
    // Customer and supplier both map to Partner; which partner is meant follows from the kind that
    // byChanged forced.
    return By(m_by->currentIndex()) == ByGoods ? queries::OrderGrouping::Goods : queries::OrderGrouping::Partner;
}

void TfrmOpenOrders::refresh()
{
    QList<db::Row> rows;
    try {
        rows = queries::openOrderSummary(dm().con(), kind(), grouping());
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("查询未完成订单错误：") + errorText(e));
        return;
    }
    showRows(queries::openOrderColumns(kind(), grouping()), queries::openOrderRows(rows, kind(), grouping()));
}

void TfrmOpenOrders::print()
{
    printing([this] {
        const QList<db::Row> rows = queries::openOrderSummary(dm().con(), kind(), grouping());
        // Reads the rows afresh rather than from the table, so the printout shows the database at
        // print time; an empty result only warns.
        if (rows.isEmpty()) return ShowWarning(QStringLiteral("没有数据可打印。"));
        TfrmReport::ShowReport(dm(), queries::openOrdersForm(kind(), grouping()), queries::openOrderRows(rows, kind(), grouping()), 0, {}, this);
    });
}

void registerOpenOrdersWindow(WindowRegistry& r)
{
    r.addTab(QStringLiteral("mmOpenOrders"), QStringLiteral("TfrmOpenOrders"), [](const WindowContext& c) { return new TfrmOpenOrders(c.dm); });
}

} // namespace kv::ui
