/*
 * Two stock movement report windows, detail and summary, each taking its class name, title and
 * menu item from its report registry entry. Both build their filter with filterOf. Each summary
 * refresh picks one of two descriptors, depending on whether a mixed-unit row filler exists. The
 * grid is set up again only when that choice changes, and the filler is installed before the query
 * runs.
 */
#include "queries/TfrmInOut.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "queries/ConditionBoxes.h"
#include "queries/InOutReports.h"
#include "queries/ReportRegistry.h"
#include "queries/ReportServices.h"
#include "shell/WindowRegistry.h"
#include "warehouse/StockView.h"

#include <QDateEdit>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// The same reading as TfrmBillDetail::filter, shared by both windows here.
queries::ReportFilter filterOf(const TfrmBaseQueryLeftManager& w, const ConditionBoxes& boxes)
{
    queries::ReportFilter f;
    f.from = w.dDate1()->date();
    f.to = w.dDate2()->date();
    f.audit = w.auditChoice();
    boxes.fill(f);
    return f;
}

} // namespace

TfrmInOutDetail::TfrmInOutDetail(Tdm& dm, QueryServices services, QWidget* parent)
    : TfrmBaseQueryLeftManager(dm, std::move(services), parent)
{
    // Taking the names from the registry entry keeps this window's layout and rights under the
    // report's class name.
    const queries::Report& report = queries::reportOfWindow(QStringLiteral("TfrmInOutDetail"));
    setObjectName(report.className);
    setWindowTitle(report.title);
    setModuleName(report.menuItem);
    // The detail window keeps "打印", but the summary below hides both "查看" and "打印".
    hideButton(QStringLiteral("btnView"));
    setDescriptor(queries::inOutDetail());
    m_boxes = new ConditionBoxes(dm, queries::inOutDetailBoxes(), this->services().pick, this);
    conditionBox()->addWidget(m_boxes);
    addAuditChoice();
}

void TfrmInOutDetail::RefreshRecord()
{
    const queries::ReportFilter f = filterOf(*this, *m_boxes);
    if (const RuleResult r = queries::checkPeriod(f); r.refused()) return ShowWarning(r.message);
    try {
        runQuery(queries::inOutDetailConditions(f));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("生成商品出入库明细报表错误,请重试：") + errorText(e));
    }
}

void TfrmInOutDetail::PrintRecord() { printRows(btInOutReport, period()); }

TfrmInOutSum::TfrmInOutSum(Tdm& dm, QueryServices services, QWidget* parent)
    : TfrmBaseQueryLeftManager(dm, std::move(services), parent)
{
    const queries::Report& report = queries::reportOfWindow(QStringLiteral("TfrmInOutSum"));
    setObjectName(report.className);
    setWindowTitle(report.title);
    setModuleName(report.menuItem);
    hideButton(QStringLiteral("btnView"));
    hideButton(QStringLiteral("btnPrint"));
    // m_view remembers the descriptor in use, compared by address at each refresh.
    m_view = &queries::inOutSum();
    setDescriptor(*m_view);
    m_boxes = new ConditionBoxes(dm, queries::inOutSumBoxes(), this->services().pick, this);
    conditionBox()->addWidget(m_boxes);
}

void TfrmInOutSum::RefreshRecord()
{
    const queries::ReportFilter f = filterOf(*this, *m_boxes);
    if (const RuleResult r = queries::checkPeriod(f); r.refused()) return ShowWarning(r.message);
    try {
        // Goods may have gained units since the last look: the current stock is also shown
        // in them ("箱/包/瓶") where some goods have units.
        grid::SqlTableModel::RowFiller filler =
            warehouse::mixedStockFiller(dm().con(), dm().settings.mixedUnits(), QStringLiteral("NowQty"), QStringLiteral("SpDw"));
        // bool(filler) is false when mixedStockFiller returns an empty filler, and that selects
        // the descriptor variant for that case.
        const queries::QueryDescriptor& view = queries::inOutSum(bool(filler));
        // Comparing by address re-installs the descriptor only when the variant actually changes,
        // so repeated refreshes with the same variant leave the grid setup alone.
        if (&view != m_view) {
            m_view = &view;
            setDescriptor(view);
        }
        // The filler is set before runQuery so that it applies to the rows of this run. An empty
        // filler is set too, replacing any earlier one.
        model()->setRowFiller(std::move(filler));
        runQuery(queries::inOutSumConditions(f));
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("生成商品进出存汇总表出错,请重试：") + errorText(e));
    }
}

void registerInOutWindows(WindowRegistry& r)
{
    // Registration reads the same registry entries that the constructors use, so each tab's names
    // match its window.
    const queries::Report& detail = queries::reportOfWindow(QStringLiteral("TfrmInOutDetail"));
    const queries::Report& sum = queries::reportOfWindow(QStringLiteral("TfrmInOutSum"));
    r.addTab(detail.menuItem, detail.className, [](const WindowContext& c) { return new TfrmInOutDetail(c.dm, reportServicesOf(c.dm)); });
    r.addTab(sum.menuItem, sum.className, [](const WindowContext& c) { return new TfrmInOutSum(c.dm, reportServicesOf(c.dm)); });
}

} // namespace kv::ui
