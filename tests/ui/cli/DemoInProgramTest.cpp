// The demonstration set as the program shows it: the sales list of this month and the
// goods list are full. KV_SCREENSHOT_DIR keeps pictures of both for a person to look at.

#include "DbFixture.h"
#include "ScriptedPrompter.h"
#include "app/AppContext.h"
#include "cli/DemoData.h"
#include "masterdata/GoodsWindows.h"
#include "masterdata/TfrmAgreedPrice.h"
#include "queries/TfrmAgedAccounts.h"
#include "queries/TfrmOpenOrders.h"
#include "trade/TfrmSuggest.h"
#include "warehouse/TfrmViewStock.h"
#include "trade/TfrmTradeList.h"

#include <QDir>
#include <QTableWidget>
#include <QTest>

using namespace kv;
using namespace kv::ui;

namespace {

class DemoInProgramTest : public test::DbTest {
protected:
    void shot(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        QCoreApplication::processEvents();
        w->grab().save(QDir(dir).filePath(name + ".png"));
    }
    test::ScopedScriptedPrompter m_prompter;
};

TEST_P(DemoInProgramTest, ListsOfTheDemoSetAreFull)
{
    m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
    cli::DemoOptions options;
    options.months = 1;
    cli::fillDemoAccountSet(*m_tdm, options); // up to today: the lists open on this month

    TfrmSXCH sales(*m_tdm);
    sales.resize(1200, 700);
    sales.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sales));
    EXPECT_GT(sales.model()->rowCount(), 10);
    EXPECT_GT(sales.detailModel()->rowCount(), 0);
    shot(&sales, "demo_SXCH");

    TfrmZlSp goods(*m_tdm);
    goods.resize(1200, 700);
    goods.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&goods));
    EXPECT_GT(goods.model()->rowCount(), 0);
    shot(&goods, "demo_goods");

    // Customer prices, credit and units of the demo: the age of the receivables, the agreed
    // prices and the stock in the goods' own units.
    TfrmAgedAccounts aged(*m_tdm, true);
    aged.resize(1000, 500);
    aged.show();
    EXPECT_GT(aged.grid()->rowCount(), 1);
    shot(&aged, "demo_aged");
    TfrmAgreedPrice agreed(*m_tdm);
    agreed.resize(1000, 500);
    agreed.show();
    EXPECT_GT(agreed.grid()->rowCount(), 0);
    shot(&agreed, "demo_agreed");
    TfrmViewStock stock(*m_tdm);
    stock.resize(1300, 600);
    stock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stock));
    EXPECT_GE(stock.model()->columnOf("MixedQty"), 0) << "the demo sells goods by the case";
    shot(&stock, "demo_stock");

    // Orders: what is still open by customer, and the purchase suggestions.
    TfrmOpenOrders open(*m_tdm);
    open.resize(1000, 500);
    open.show();
    shot(&open, "demo_open_orders");
    TfrmSuggest suggest(*m_tdm);
    suggest.resize(1100, 500);
    suggest.show();
    shot(&suggest, "demo_suggest");
    EXPECT_TRUE(m_prompter.m_messages.isEmpty()) << m_prompter.lastText().toStdString();
}

INSTANTIATE_ON_BOTH_ENGINES(DemoInProgramTest);

} // namespace
