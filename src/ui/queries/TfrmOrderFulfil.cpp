#include "queries/TfrmOrderFulfil.h"

#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "common/Prompter.h"
#include "queries/OrderReportForms.h"
#include "queries/OrderReports.h"
#include "reports/TfrmReport.h"
#include "queries/RowTable.h"
#include "session/Tdm.h"
#include "shell/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

const QList<RowColumn>& fulfilColumns()
{
    static const QList<RowColumn> columns{
        {QStringLiteral("BillCode"), QStringLiteral("订单编号")},
        {QStringLiteral("dDate"), QStringLiteral("订单日期"), RowColumn::Date},
        {QStringLiteral("DelivDate"), QStringLiteral("交货日期"), RowColumn::Date},
        {QStringLiteral("UnitCode"), QStringLiteral("单位编码")},
        {QStringLiteral("TheUnit"), QStringLiteral("单位名称")},
        {QStringLiteral("SpCode"), QStringLiteral("商品编码")},
        {QStringLiteral("SpName"), QStringLiteral("商品名称")},
        {QStringLiteral("SpDw"), QStringLiteral("单位")},
        {QStringLiteral("Ordered"), QStringLiteral("订购数量"), RowColumn::Count},
        {QStringLiteral("Delivered"), QStringLiteral("已执行数量"), RowColumn::Count},
        {QStringLiteral("OpenQty"), QStringLiteral("未执行数量"), RowColumn::Count},
        {QStringLiteral("OrderState"), QStringLiteral("订单状态")},
    };
    return columns;
}

QDateEdit* dateEdit(QWidget* parent, const QString& name, const QDate& date)
{
    auto* d = new QDateEdit(date, parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace

TfrmOrderFulfil::TfrmOrderFulfil(Tdm& dm, QWidget* parent) : TfrmBase(parent, &dm)
{
    setObjectName(QStringLiteral("TfrmOrderFulfil"));
    setWindowTitle(QStringLiteral("订单执行情况"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbKind"));
    for (const TBillType form : {btXSDD, btCGDD}) m_kind->addItem(bills::billKind(form).name, bills::billKind(form).code);
    bar->addWidget(new QLabel(QStringLiteral("订单类型"), this));
    bar->addWidget(m_kind);
    const QDate today = app::Clock::today();
    m_from = dateEdit(this, QStringLiteral("dFrom"), QDate(today.year(), 1, 1));
    m_to = dateEdit(this, QStringLiteral("dTo"), today);
    bar->addWidget(new QLabel(QStringLiteral("订单日期"), this));
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(m_to);
    m_openOnly = new QCheckBox(QStringLiteral("只看未完成"), this);
    m_openOnly->setObjectName(QStringLiteral("chkOpenOnly"));
    bar->addWidget(m_openOnly);
    auto* refreshButton = new QPushButton(QStringLiteral("刷新"), this);
    refreshButton->setObjectName(QStringLiteral("btnRefresh"));
    bar->addWidget(refreshButton);
    auto* printButton = new QPushButton(QStringLiteral("打印"), this);
    printButton->setObjectName(QStringLiteral("btnPrint"));
    bar->addWidget(printButton);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    bar->addWidget(closeButton);
    bar->addStretch();
    layout->addLayout(bar);
    m_grid = newRowTable(this, QStringLiteral("dbgFulfil"));
    setRowColumns(m_grid, fulfilColumns());
    layout->addWidget(m_grid);

    connect(m_kind, &QComboBox::currentIndexChanged, this, &TfrmOrderFulfil::refresh);
    connect(m_openOnly, &QCheckBox::toggled, this, &TfrmOrderFulfil::refresh);
    connect(refreshButton, &QPushButton::clicked, this, &TfrmOrderFulfil::refresh);
    connect(printButton, &QPushButton::clicked, this, &TfrmOrderFulfil::print);
    connect(closeButton, &QPushButton::clicked, this, &TfrmOrderFulfil::close);
    refresh();
}

QList<db::Row> TfrmOrderFulfil::rows() const
{
    return queries::orderFulfilment(dm().con(), bills::billKind(m_kind->currentData().toString()), m_from->date(), m_to->date(),
                                    m_openOnly->isChecked());
}

void TfrmOrderFulfil::refresh()
{
    QList<db::Row> found;
    try {
        found = rows();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("查询订单执行情况错误：") + errorText(e));
        return;
    }
    fillRowTable(m_grid, fulfilColumns(), found, {dm().settings.countFormat(), dm().settings.moneyFormat()});
}

void TfrmOrderFulfil::print()
{
    try {
        const QList<db::Row> found = rows();
        if (found.isEmpty()) return ShowWarning(QStringLiteral("没有数据可打印。"));
        const reports::ReportPeriod period{QDateTime(m_from->date(), QTime(0, 0)), QDateTime(m_to->date(), QTime(0, 0))};
        TfrmReport::ShowReport(dm(), queries::orderFulfilmentForm(),
                               queries::orderFulfilmentRows(found, bills::billKind(m_kind->currentData().toString())), 0, period, this);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("打印出错：") + errorText(e));
    }
}

void registerOrderFulfilWindow(WindowRegistry& r)
{
    r.addTab(QStringLiteral("mmOrderFulfil"), QStringLiteral("TfrmOrderFulfil"), [](const WindowContext& c) { return new TfrmOrderFulfil(c.dm); });
}

} // namespace kv::ui
