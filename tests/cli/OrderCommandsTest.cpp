// korvelta-cli and orders on both engines: a sales order delivered by two sales-outs made
// from it, an over-delivery that needs --yes, closing, the order reports, and purchase
// suggestions made into purchase orders whose receipt brings the goods between their limits.

#include "CliRun.h"
#include "DbFixture.h"
#include "app/AppContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// SetUp builds, through the command line itself, two goods with limits (S00001 low 10 high 100,
// S00002 low 5 high 50), partners K00001 and K00002 from the CSV import, and an audited purchase
// from K00001, so both tests start with 40 and 30 in stock.
class OrderCommandsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base setup has skipped the test there is no session, so none of the commands
        // may run.
        if (IsSkipped()) return;
        ok({"classes", "add", "goods", "饮料"});
        ok({"classes", "add", "partners", "客户"});
        ok({"classes", "add", "employees", "业务部"});
        ok({"warehouses", "add", file("w.json", R"({"CKName":"一号仓库","CKMan":"赵六","CKLinkMan":"赵六","CKPhone":"1","CKAddr":"杭州","IsDefault":1})")});
        ok({"employees", "add", file("e.json", R"({"EmpName":"王小明","ClassName":"业务部","IsDefault":"1"})")});
        ok({"goods", "add", file("g.json", R"([{"SpName":"农夫山泉","SpDw":"瓶","SpPrice":"1.2","SpOutPrice":"2.5","ClassName":"饮料","SpLow":"10","SpHi":"100"},
{"SpName":"冰红茶","SpDw":"瓶","SpPrice":"2.1","SpOutPrice":"3.5","ClassName":"饮料","SpLow":"5","SpHi":"50"}])")});
        ok({"partners", "import", file("p.csv", "CusName,CusMan,ClassName\n供应商甲,张三,客户\n客户乙,李四,客户\n")});
        // 40 and 30 bought from K00001.
        ok({"bill", "create", "-", "--audit"},
           R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","SpQty":40},{"SpCode":"S00002","SpQty":30}]})");
    }
    // Writes the content to a file in the test's temporary directory and returns its path, for
    // commands that take a file argument.
    QString file(const QString& name, const QByteArray& content) { return test::writeInputFile(m_dir.path(), name, content); }
    CliResult run(const QStringList& args, const QByteArray& in = {}) { return runCliWith(m_tdm.get(), args, in); }
    // Expects exit code 0, naming the command and its stderr when it is not, and returns stdout
    // trimmed so printed codes compare without their newline.
    QString ok(const QStringList& args, const QByteArray& in = {})
    {
        const CliResult r = run(args, in);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        return r.out.trimmed();
    }
    // Parses the JSON that "bill show" prints; output that does not parse gives an empty object,
    // whose lookups then yield empty values.
    QJsonObject show(const QString& code) { return QJsonDocument::fromJson(ok({"bill", "show", code}).toUtf8()).object(); }

    // Fixes the clock at 2026-03-12 09:30, so bill numbers and dates in the outputs are
    // predictable.
    app::ScopedClock m_clock{QDateTime(QDate(2026, 3, 12), QTime(9, 30, 0))};
};

TEST_P(OrderCommandsTest, ASalesOrderDeliveredInTwoSalesOuts)
{
    const QString order = ok({"bill", "create", "-", "--audit"},
                             R"({"kind":"XSDD","UnitCode":"K00002","DelivDate":"2026-03-20","lines":[{"SpCode":"S00001","SpQty":30},{"SpCode":"S00002","SpQty":10}]})");
    EXPECT_TRUE(order.startsWith("XD.")) << order.toStdString();
    EXPECT_EQ(show(order)["OrderState"].toString(), "未执行");
    // Promised and available beside the stock.
    QString stock = ok({"stock", "--goods", "S00001", "--format", "json"});
    // Promised 30 is the open order quantity; available 10 is the stock of 40 less those 30.
    EXPECT_TRUE(stock.contains(R"("Promised":30)") && stock.contains(R"("Available":10)")) << stock.toStdString();

    // 12 of the first line, nothing of the second; then what is left.
    const QString first = ok({"bill", "create", "-", "--audit"},
                             QStringLiteral(R"({"kind":"SXCH","FromOrders":["%1"],"lines":[{"SpCode":"S00001","SpQty":12},{"SpCode":"S00002","SpQty":0}]})")
                                 .arg(order).toUtf8());
    // The zero-quantity line is not stored, so one line remains, and it records the order it came
    // from.
    const QJsonArray lines = show(first)["lines"].toArray();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0).toObject()["OrderCode"].toString(), order);
    EXPECT_EQ(show(order)["OrderState"].toString(), "部分执行");
    // With FromOrders as a plain string and no lines, the sales-out takes what is left of the
    // order: 30 - 12 = 18 for S00001.
    const QString second = ok({"bill", "create", "-", "--audit"}, QStringLiteral(R"({"kind":"SXCH","FromOrders":"%1"})").arg(order).toUtf8());
    EXPECT_EQ(show(second)["lines"].toArray().at(0).toObject()["SpQty"].toDouble(), 18);
    EXPECT_EQ(show(order)["OrderState"].toString(), "已完成");
    // Trimmed output without a line break is the header alone: no sales order remains open.
    EXPECT_EQ(ok({"orders", "fulfilment", "XSDD", "--open"}).count('\n'), 0);
    // Recomputing executed quantities changes no row, so the stored ones already matched the
    // sales-outs.
    EXPECT_EQ(ok({"orders", "rebuild"}), "重算订单执行数量完成：改动 0 行。");

    // Cancelling the second takes its quantities back; the order's own audit stays.
    ok({"bill", "cancel", second});
    EXPECT_EQ(show(order)["OrderState"].toString(), "部分执行");
    // Cancelling the order's audit is refused while the first sales-out still draws on it.
    const CliResult kept = run({"bill", "cancel", order});
    EXPECT_EQ(kept.code, 3);
    EXPECT_TRUE(kept.err.contains("订单去审失败")) << kept.err.toStdString();
    EXPECT_EQ(ok({"orders", "open", "--by", "goods", "--format", "json"}).count("\"OpenQty\":18"), 1);
    stock = ok({"stock", "--goods", "S00001", "--format", "json"});
    // Stock 28 is 40 less the 12 delivered, promised 18 is what is still open, and available 10 =
    // 28 - 18.
    EXPECT_TRUE(stock.contains(R"("SpCount":28)") && stock.contains(R"("Promised":18)") && stock.contains(R"("Available":10)")) << stock.toStdString();
}

TEST_P(OrderCommandsTest, OverDeliveryCloseAndSuggestions)
{
    const QString order = ok({"bill", "create", "-", "--audit"},
                             R"({"kind":"XSDD","UnitCode":"K00002","lines":[{"SpCode":"S00001","SpQty":5}]})");
    // More than ordered is a question: refused without --yes, nothing stored.
    const QByteArray more = QStringLiteral(R"({"kind":"SXCH","FromOrders":["%1"],"lines":[{"SpCode":"S00001","SpQty":8}]})").arg(order).toUtf8();
    // Exit 3 carries the question; without --yes the command stops before storing, so the SXCH
    // list below is the header only.
    const CliResult asked = run({"bill", "create", "-", "--audit"}, more);
    EXPECT_EQ(asked.code, 3);
    EXPECT_TRUE(asked.err.contains(QStringLiteral("本单数量超过订单【%1】的未执行数量，是否继续？").arg(order))) << asked.err.toStdString();
    EXPECT_EQ(ok({"bill", "list", "SXCH"}).count('\n'), 0);
    // --yes goes before the subcommand and answers the question, so 8 of the 5 ordered are
    // delivered and the order counts as complete.
    const QString over = ok({"--yes", "bill", "create", "-", "--audit"}, more);
    EXPECT_EQ(show(order)["OrderState"].toString(), "已完成");
    ok({"bill", "cancel", over});
    ok({"bill", "delete", over});
    // With the over-delivery cancelled and deleted the order has nothing delivered when it is
    // closed.
    ok({"bill", "close", order});
    EXPECT_EQ(show(order)["OrderState"].toString(), "已关闭");
    // A closed order refuses new sales-outs; reopening restores its 5 open, which the suggestion
    // below counts among the 34 promised.
    const CliResult closed = run({"bill", "create", "-"}, QStringLiteral(R"({"kind":"SXCH","FromOrders":["%1"]})").arg(order).toUtf8());
    EXPECT_EQ(closed.code, 3);
    EXPECT_TRUE(closed.err.contains("已关闭")) << closed.err.toStdString();
    ok({"bill", "reopen", order});

    // Promised 34 of 40: available 6 is below the low limit 10 of S00001.
    ok({"bill", "create", "-", "--audit"}, R"({"kind":"XSDD","UnitCode":"K00002","lines":[{"SpCode":"S00001","SpQty":29}]})");
    // Only S00001 is suggested, since S00002 has 30 available and no order, above its low 5. Qty
    // 94 = 100 - 6 reaches the high limit, and the supplier is K00001, from whom the goods were
    // bought.
    QString out = ok({"suggest", "--format", "json"});
    EXPECT_EQ(out.count("\"SpCode\""), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(R"("SpCode":"S00001")") && out.contains(R"("Qty":94)") && out.contains(R"("SupplierCode":"K00001")"))
        << out.toStdString();
    // --make-orders prints the purchase orders it made; the one here starts with CD.
    const QString made = ok({"suggest", "--make-orders"});
    EXPECT_TRUE(made.startsWith("CD.")) << made.toStdString();
    EXPECT_EQ(ok({"suggest"}).count('\n'), 0); // the header only: nothing suggested twice
    // Receiving the order brings the available stock up to the high limit.
    ok({"bill", "create", "-", "--audit"}, QStringLiteral(R"({"kind":"CKJH","FromOrders":["%1"]})").arg(made).toUtf8());
    // Receiving the whole purchase order completes it, and available becomes 6 + 94 = 100.
    EXPECT_EQ(show(made)["OrderState"].toString(), "已完成");
    const QString stock = ok({"stock", "--goods", "S00001", "--format", "json"});
    EXPECT_TRUE(stock.contains(R"("Available":100)")) << stock.toStdString();
}

// Runs each TEST_P of this fixture once per database engine.
INSTANTIATE_ON_BOTH_ENGINES(OrderCommandsTest);

} // namespace
