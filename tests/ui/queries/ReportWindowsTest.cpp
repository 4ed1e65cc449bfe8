/*
 * Tests the query report windows against a seeded December of one shop, with the clock fixed on
 * 2026-12-13. The seed holds an audited sales bill of two lines, one of them for goods absent from
 * ZlSpInfo, a sales bill not yet audited, and an audited receipt against the first bill. SetUp
 * also swaps the printing and picking entries of a QueryServices for lambdas that record or
 * answer. Tests that pass m_services to a window therefore see its print, partner, employee and
 * view requests without opening real dialogs. show() exposes each window at a fixed size, and
 * saves a screenshot when KV_SCREENSHOT_DIR is set.
 */
#include "DbFixture.h"
#include "ModalHelper.h"
#include "ScriptedPrompter.h"

#include "app/AppContext.h"
#include "session/Tdm.h"
#include "money/MoneyRecordWindows.h"
#include "money/TfrmMoneyBills.h"
#include "queries/ConditionBoxes.h"
#include "queries/TfrmBillCount.h"
#include "queries/TfrmBillDetail.h"
#include "queries/TfrmInOut.h"
#include "queries/TfrmPartnerAccounts.h"
#include "queries/TfrmProfit.h"
#include "queries/ReportServices.h"
#include "queries/TfrmSaleReport.h"
#include "bills/BillKind.h"
#include "forms/base/Shell.h"
#include "queries/ReportCatalog.h"
#include "shell/WindowRegistry.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace kv;
using namespace kv::ui;

namespace {

// A shop's December: one audited sales bill of two lines (one of goods deleted since),
// one waiting for audit, and an audited receipt; printing, picking and opening bills are
// recorded.
class ReportWindowsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // The clock and the seed are created only after a successful base setup, which is why
        // m_clock is held in a unique_ptr.
        if (IsSkipped() || HasFatalFailure()) return;
        m_clock = std::make_unique<app::ScopedClock>(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        auto& d = db();
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
        d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw) VALUES ('S1', '钢笔', '0.5mm', '支')");
        const auto bill = [&](const char* code, const char* date, bool audited, const char* party) {
            // Each bill is worth 30 with 10 already received, whatever its lines add up to.
            d.exec("INSERT INTO SXCH (BillCode, dDate, IsSH, UnitCode, TheUnit, SXMan, CKid, BillMoney, NotGetMoney, GetedMoney) "
                   "VALUES (:c, :d, :s, :u, :n, '张三', 1, 30, 0, 10)",
                   {{"c", code}, {"d", QDateTime::fromString(date, "yyyy-MM-dd HH:mm:ss")}, {"s", audited}, {"u", party},
                    {"n", QStringLiteral("客户%1").arg(party)}});
        };
        bill("SX.1", "2026-12-05 09:00:00", true, "K1");
        bill("SX.2", "2026-12-06 09:00:00", false, "K2");
        const auto line = [&](const char* bill, int sh, const char* goods, const char* qty, const char* money) {
            // The money value is bound to both SpPrice and SpMoney. The goods code is also used as
            // the name, so S9 still shows although ZlSpInfo has no row for it.
            d.exec("INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpName, SpQty, SpPrice, SpMoney) VALUES (:b, :h, :g, :g, :q, :m, :m)",
                   {{"b", bill}, {"h", sh}, {"g", goods}, {"q", qty}, {"m", money}});
        };
        // 20.5 + 9.5 gives the 30.00 that the audited lines total.
        line("SX.1", 1, "S1", "2", "20.5");
        line("SX.1", 2, "S9", "1", "9.5");
        // This 40 brings the all-bills total to 70.00.
        line("SX.2", 1, "S1", "4", "40");
        d.exec("INSERT INTO SXSK (BillCode, dDate, IsSH, UnitCode, TheUnit, SKMan) VALUES ('SK.1', :d, :s, 'K1', '客户K1', '张三')",
               {{"d", QDateTime(QDate(2026, 12, 7), QTime(9, 0))}, {"s", true}});
        // The receipt settles 10 of SX.1, giving the 10.00 ThisGet total and the settled figure
        // that its view shows.
        d.exec("INSERT INTO SXSK_2 (BillCode, SH, BusBillCode, BillType, ThisGet) VALUES ('SK.1', 1, 'SX.1', '销售出货单', 10)");

        m_services.print = [this](QWidget*, TBillType type, const reports::DataSet& rows, int, const reports::ReportPeriod&) {
            // Records the bill type's name and the number of rows handed over, for example
            // "btSXDetail:2".
            m_printed << QStringLiteral("%1:%2").arg(reports::billTypeName(type)).arg(rows.rowCount());
        };
        // The answer takes the form code)name, which is also the text that the party box then
        // shows.
        m_services.pick.partner = [](QWidget*) { return QStringLiteral("K1)客户K1"); };
        m_services.pick.employee = [](QWidget*) { return QStringLiteral("张三"); };
    }

    void show(QWidget& w, const QString& name)
    {
        w.resize(1200, 560);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        // Without KV_SCREENSHOT_DIR only the exposure is checked.
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        // Pending events are processed first, so the grab captures the painted grid.
        QCoreApplication::processEvents();
        w.grab().save(QDir(dir).filePath(name + ".png"));
    }

    std::unique_ptr<app::ScopedClock> m_clock;
    test::ScopedScriptedPrompter m_prompter;
    QueryServices m_services;
    QStringList m_printed;
};

TEST_P(ReportWindowsTest, SalesDetailFiltersOpensBillsAndPrints)
{
    QStringList viewed;
    m_services.viewBill = [&](QWidget*, const QString& kind, const QString& code) {
        viewed << kind + ':' + code;
        return true;
    };
    TfrmBillDetail w(*m_tdm, *queries::billDetailReport("TfrmSXCHDetail"), m_services);
    show(w, "detail_sxch");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("销售出库明细报表"));
    EXPECT_EQ(w.objectName(), QStringLiteral("TfrmSXCHDetail"));
    // Audited lines of the month, the deleted goods' line kept; no total under the price.
    ASSERT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(w.DBGrid()->footerText(w.model()->columnOf("SpMoney")), "30.00");
    // The price column has no footer, unlike the money column.
    EXPECT_EQ(w.DBGrid()->footerText(w.model()->columnOf("SpPrice")), "");

    w.rbAudit(queries::AuditChoice::All)->click();
    EXPECT_EQ(w.model()->rowCount(), 3);
    // A customer picked with "...": only while its box is ticked.
    QCheckBox* tick = w.boxes()->tick(queries::Box::Party);
    EXPECT_FALSE(w.boxes()->edit(queries::Box::Party)->isEnabled());
    tick->click();
    w.findChild<QToolButton*>("btnParty")->click();
    EXPECT_EQ(w.boxes()->edit(queries::Box::Party)->text(), QStringLiteral("K1)客户K1"));
    w.btnCount()->click();
    // K1 narrows the three lines to SX.1's two, because SX.2 belongs to K2.
    EXPECT_EQ(w.model()->rowCount(), 2);

    w.button("btnView")->click();
    // The view request names the bill kind and the code of the current row.
    EXPECT_EQ(viewed, QStringList({"SXCH:SX.1"}));
    w.button("btnPrint")->click();
    EXPECT_EQ(m_printed, QStringList({"btSXDetail:2"}));

    // A period that ends before it starts is refused; nothing is shown for it.
    w.dDate1()->setDate(QDate(2026, 12, 31));
    w.dDate2()->setDate(QDate(2026, 12, 1));
    w.btnCount()->click();
    EXPECT_EQ(m_prompter.texts(), QStringList({"开始日期不能大于结束日期。"}));
    // The refused query leaves the previous rows in place.
    EXPECT_EQ(w.model()->rowCount(), 2);
}

TEST_P(ReportWindowsTest, ReceiptDetailOpensTheReceiptInItsWindow)
{
    TfrmBillDetail w(*m_tdm, *queries::billDetailReport("TfrmSXSKDetail"), m_services);
    show(w, "detail_sxsk");
    ASSERT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(w.DBGrid()->footerText(w.model()->columnOf("ThisGet")), "10.00");

    // "查看" shows the receipt read-only, its line beside the sales bill's figures now.
    QString code, document, due, settled;
    bool saveShown = true;
    // The read-only bill dialog opens modally from 查看, so its fields are read in the handler
    // before it closes.
    test::whenModal<TfrmSXSKBill>([&](TfrmSXSKBill* bill) {
        code = bill->edtCode()->text();
        document = bill->cell(1, 1);
        // YMoney holds SX.1's BillMoney of 30, and GetedMoney holds the 10 already received.
        due = bill->cell(1, bill->kind().entryIndex("YMoney"));
        settled = bill->cell(1, bill->kind().entryIndex("GetedMoney"));
        saveShown = bill->btnSave()->isVisible();
        bill->close();
    });
    w.button("btnView")->click();
    EXPECT_EQ(code, "SK.1");
    EXPECT_EQ(document, "SX.1");
    EXPECT_EQ(due, "30.00");
    EXPECT_EQ(settled, "10.00");
    EXPECT_FALSE(saveShown);
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join('|').toStdString();

    w.rbAudit(queries::AuditChoice::NotAudited)->click();
    // The only receipt is audited, so choosing not-audited leaves the grid empty.
    EXPECT_EQ(w.model()->rowCount(), 0);
    w.button("btnPrint")->click();
    w.button("btnExcel")->click();
    // Printing and exporting an empty grid each raise one prompt, in click order.
    EXPECT_EQ(m_prompter.texts(), QStringList({"没有数据可打印。", "没有数据可导出。"}));
}

TEST_P(ReportWindowsTest, EveryReportWindowOpensOnItsFigures)
{
    // Builds one window of each report family from the report lists, 33 in all.
    std::vector<std::unique_ptr<TfrmBaseQueryLeftManager>> windows;
    for (const auto& r : queries::billDetailReports()) windows.push_back(std::make_unique<TfrmBillDetail>(*m_tdm, r, m_services));
    for (const auto& r : queries::billCountReports()) windows.push_back(std::make_unique<TfrmBillCount>(*m_tdm, r, m_services));
    for (const auto& r : queries::salesReports()) windows.push_back(std::make_unique<TfrmSaleReport>(*m_tdm, r, m_services));
    windows.push_back(std::make_unique<TfrmCustomSale>(*m_tdm, m_services));
    windows.push_back(std::make_unique<TfrmInOutDetail>(*m_tdm, m_services));
    windows.push_back(std::make_unique<TfrmInOutSum>(*m_tdm, m_services));
    for (const auto* a : {&queries::receivables(), &queries::payables()}) {
        windows.push_back(std::make_unique<TfrmPartnerLedger>(*m_tdm, *a, m_services));
        windows.push_back(std::make_unique<TfrmPartnerStatement>(*m_tdm, *a, m_services));
    }
    for (const auto& r : queries::profitReports()) windows.push_back(std::make_unique<TfrmProfit>(*m_tdm, r, m_services));
    ASSERT_EQ(windows.size(), 33u);
    QMap<QString, int> rows;
    for (auto& w : windows) {
        show(*w, w->objectName());
        // Rows are keyed by object name; a name seen twice keeps the later window's count.
        rows.insert(w->objectName(), w->model()->rowCount());
        // Each window is hidden before the next one is shown.
        w->hide();
    }
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join('\n').toStdString();
    // What each family shows of the audited sale: its lines, one customer, one goods...
    EXPECT_EQ(rows.value("TfrmSXCHDetail"), 2);
    EXPECT_EQ(rows.value("TfrmSXCHCount"), 1);
    EXPECT_EQ(rows.value("TfrmDaySale"), 2);
    EXPECT_EQ(rows.value("TfrmCustomSale"), 1);
    EXPECT_EQ(rows.value("TfrmInOutDetail"), 2);
    EXPECT_EQ(rows.value("TfrmYsSum"), 1);
    EXPECT_EQ(rows.value("TfrmYsGetCount"), 1);
    // TfrmCountSpCos counts the two goods lines S1 and S9 of SX.1.
    EXPECT_EQ(rows.value("TfrmCountSpCos"), 2);
}

// The statement shows an opening receivable beside the sales; "查看" opens it in its own
// dialog, read-only.
TEST_P(ReportWindowsTest, StatementOpensAnOpeningBalanceInItsDialog)
{
    db().exec("INSERT INTO ZlInitMoney (BillCode, dDate, BillType, InMan, UnitCode, TheUnit, BillMoney, GetedMoney, IsSH) "
              "VALUES ('YS.1', :d, 1, '张三', 'K1', '客户K1', 500, 0, :s)",
              {{"d", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}, {"s", true}});
    // Built without m_services, so 查看 falls through to the real dialog for the opening balance.
    TfrmPartnerStatement w(*m_tdm, queries::receivables());
    show(w, "statement_opening");
    int row = -1;
    for (int r = 0; r < w.model()->rowCount(); ++r)
        if (w.model()->value(r, "BillCode").toString().trimmed() == "YS.1") row = r;
    ASSERT_GE(row, 0);
    w.DBGrid()->setCurrentRow(row);
    QString code, partner, amount;
    test::whenModal<TfrmEditInitMoney>([&](TfrmEditInitMoney* dialog) {
        code = dialog->edtCode()->text();
        partner = dialog->edtCustom()->text();
        amount = dialog->edtMoney()->text();
        dialog->close();
    });
    w.button("btnView")->click();
    EXPECT_EQ(code, "YS.1");
    EXPECT_EQ(partner, QStringLiteral("K1)客户K1"));
    // The amount is parsed as currency, so formatting of the edit text cannot affect the
    // comparison.
    EXPECT_EQ(Currency::parse(amount).value_or(Currency()).toString(), "500");
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join('|').toStdString();
}

// Picking a customer narrows the statement to that customer's bills; clearing the tick
// shows everyone's again.
TEST_P(ReportWindowsTest, StatementNarrowsToThePickedCustomerAndBack)
{
    db().exec("INSERT INTO ZlInitMoney (BillCode, dDate, BillType, InMan, UnitCode, TheUnit, BillMoney, GetedMoney, IsSH) "
              "VALUES ('YS.2', :d, 1, '张三', 'K2', '客户K2', 80, 0, :s)",
              {{"d", QDateTime(QDate(2026, 12, 2), QTime(0, 0))}, {"s", true}});
    TfrmPartnerStatement w(*m_tdm, queries::receivables(), m_services);
    show(w, "statement_partner");
    const auto codes = [&] {
        QStringList out;
        for (int r = 0; r < w.model()->rowCount(); ++r) out << w.model()->value(r, "BillCode").toString().trimmed();
        return out;
    };
    // Ordered by date: YS.2 on 2026-12-02 comes before SX.1 on 2026-12-05. The unaudited SX.2 does
    // not appear.
    EXPECT_EQ(codes(), QStringList({"YS.2", "SX.1"}));
    w.boxes()->tick(queries::Box::Party)->click();
    // pick() goes through m_services.pick.partner, which answers K1, so YS.2 of K2 is dropped.
    w.boxes()->pick(queries::Box::Party);
    w.btnCount()->click();
    EXPECT_EQ(codes(), QStringList({"SX.1"}));
    EXPECT_EQ(w.DBGrid()->footerText(w.model()->columnOf("BillMoney")), "30.00");
    w.boxes()->tick(queries::Box::Party)->click();
    w.btnCount()->click();
    EXPECT_EQ(codes(), QStringList({"YS.2", "SX.1"}));
    // With no partner the total is 30 + 80 = 110.00.
    EXPECT_EQ(w.DBGrid()->footerText(w.model()->columnOf("BillMoney")), "110.00");
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join('|').toStdString();
}

TEST_P(ReportWindowsTest, SalesReportsOpenOnAuditedBillsAndTheReturnType)
{
    TfrmSaleReport w(*m_tdm, *queries::salesReport("TfrmMonthSale"), m_services);
    show(w, "month_sale");
    EXPECT_TRUE(w.state().tick->isChecked());
    EXPECT_EQ(w.state().list->currentText(), QStringLiteral("已审核"));
    // Ticked on 已审核 by default, so only SX.1's 30 counts.
    EXPECT_EQ(w.DBGrid()->footerText(w.model()->columnOf("SumMoney")), "30.00");
    w.state().tick->click();
    w.btnCount()->click();
    // Clearing the tick counts both bills, 30 + 40 = 70.00.
    EXPECT_EQ(w.DBGrid()->footerText(w.model()->columnOf("SumMoney")), "70.00");
    w.rbReturns()->click();
    w.btnCount()->click();
    // No returns are seeded, so the return type yields no rows.
    EXPECT_EQ(w.model()->rowCount(), 0);
    // A period entry sets the dates only.
    w.cbbPeriod()->setCurrentText(QStringLiteral("近6月"));
    // setCurrentText does not emit activated, which only user choices raise, so the test emits it
    // to apply the entry.
    emit w.cbbPeriod()->activated(w.cbbPeriod()->currentIndex());
    // Six months back from December 2026 starts on 2026-07-01. The row count stays 0 because no
    // query is run.
    EXPECT_EQ(w.dDate1()->date(), QDate(2026, 7, 1));
    EXPECT_EQ(w.model()->rowCount(), 0);
}

// The menu opens every report of the catalogue in its window, under the catalogue's title
// and guarded by its menu item.
TEST_P(ReportWindowsTest, EveryCatalogueReportOpensFromItsMenuItemUnderItsTitle)
{
    // This shell enables every menu item and does nothing else, so creating a window depends only
    // on the registry.
    struct NoShell : Shell {
        void CloseMPISheet(TfrmBase*) override {}
        bool isMenuItemEnabled(const QString&) const override { return true; }
        bool runMenuItem(const QString&) override { return false; }
    } shell;
    WindowRegistry registry;
    // Each family adds its windows to the registry, and the loop below then looks each report up
    // by its menu item.
    for (const auto add : {registerBillDetailWindows, registerBillCountWindows, registerSaleReportWindows, registerInOutWindows,
                           registerPartnerAccountWindows, registerProfitWindows})
        add(registry);
    const WindowContext context{*m_tdm, shell, nullptr};
    for (const queries::Report& r : queries::reportRegistry()) {
        // Only reports in the catalogue need a menu entry.
        if (!r.inCatalogue()) continue;
        SCOPED_TRACE(r.className.toStdString());
        const WindowRegistry::Entry* entry = registry.find(r.menuItem);
        ASSERT_TRUE(entry && entry->create);
        EXPECT_EQ(entry->className, r.className);
        const std::unique_ptr<TfrmBase> w(entry->create(context));
        // Every catalogue window must be a query window, so that its title and module name can be
        // checked.
        auto* report = dynamic_cast<TfrmBaseQueryManager*>(w.get());
        ASSERT_TRUE(report);
        EXPECT_EQ(report->objectName(), r.className);
        EXPECT_EQ(report->windowTitle(), r.title);
        EXPECT_EQ(report->moduleName(), r.menuItem);
    }
}

// "查看" has an entry window for every kind of the bill engine, and none for a kind it
// does not know.
TEST_P(ReportWindowsTest, EveryBillKindHasAWindowToViewItIn)
{
    for (const bills::BillKind& k : bills::billKinds())
        EXPECT_TRUE(openBillForView(*m_tdm, k.code, QStringLiteral("none"), nullptr)) << k.code.toStdString();
    // The lookup is by exact code, so lowercase "sxch", an unknown code and the empty code all
    // fail. None of these raises a prompt.
    for (const char* kind : {"XXXX", "JH", "sxch", ""}) EXPECT_FALSE(openBillForView(*m_tdm, kind, QStringLiteral("none"), nullptr)) << kind;
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join('|').toStdString();
}

INSTANTIATE_ON_BOTH_ENGINES(ReportWindowsTest);

} // namespace
