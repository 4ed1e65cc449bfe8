// The demonstration set as the program shows it: the sales list of this month and the
// goods list are full. KV_SCREENSHOT_DIR keeps pictures of both for a person to look at.

#include "DbFixture.h"
#include "ScriptedPrompter.h"
#include "app/AppContext.h"
#include "cli/DemoData.h"
#include "masterdata/GoodsWindows.h"
#include "trade/TfrmTradeList.h"

#include <QDir>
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
    test::ScopedScriptedPrompter prompter;
};

TEST_P(DemoInProgramTest, ListsOfTheDemoSetAreFull)
{
    tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
    cli::DemoOptions options;
    options.months = 1;
    cli::fillDemoAccountSet(*tdm, options); // up to today: the lists open on this month

    TfrmSXCH sales(*tdm);
    sales.resize(1200, 700);
    sales.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sales));
    EXPECT_GT(sales.model()->rowCount(), 10);
    EXPECT_GT(sales.detailModel()->rowCount(), 0);
    shot(&sales, "demo_SXCH");

    TfrmZlSp goods(*tdm);
    goods.resize(1200, 700);
    goods.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&goods));
    EXPECT_GT(goods.model()->rowCount(), 0);
    shot(&goods, "demo_goods");
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.lastText().toStdString();
}

INSTANTIATE_ON_BOTH_ENGINES(DemoInProgramTest);

} // namespace
