// The command line in process on both engines: master data, bills, stock and the log
// through the same rules as the windows; rights, bad input and refusals leave nothing behind.

#include "CliRun.h"
#include "DbFixture.h"
#include "OperatorRights.h"
#include "app/AppContext.h"
#include "cli/Session.h"
#include "common/PasswordHash.h"
#include "bills/BillKind.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Runs once per engine. SetUp loads, through the command line itself, the master data every test
// uses: three classes, two warehouses, one handler, two goods and two partners. The tests rely on
// the codes these get in order: S00001 and S00002 for the goods, and K00001 and K00002 for the
// partners.
class CliCommandsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base set-up skipped the test, nothing is loaded.
        if (IsSkipped()) return;
        ok({"classes", "add", "goods", "饮料"});
        ok({"classes", "add", "partners", "供应商"});
        ok({"classes", "add", "employees", "业务部"});
        // The first warehouse is marked default, so bills that name no warehouse post to 一号仓库.
        ok({"warehouses", "add", file("w.json", R"([{"CKName":"一号仓库","CKMan":"赵六","CKLinkMan":"赵六","CKPhone":"1","CKAddr":"杭州","IsDefault":1},
{"CKName":"二号仓库","CKMan":"钱七","CKLinkMan":"钱七","CKPhone":"2","CKAddr":"杭州"}])")});
        // IsDefault makes this employee the handler that bills take when they name none.
        ok({"employees", "add", file("e.json", R"({"EmpName":"王小明","ClassName":"业务部","IsDefault":"1"})")});
        ok({"goods", "add", file("g.json", R"([{"SpName":"农夫山泉 550ml","SpDw":"瓶","SpPrice":"1.2","SpOutPrice":"2.5","ClassName":"饮料"},
{"SpName":"康师傅冰红茶","SpDw":"瓶","SpPrice":"2.1","SpOutPrice":"3.5","ClassName":"饮料"}])")});
        // The CSV quotes a name that contains a comma; the sales bill later shows it whole as
        // TheUnit.
        ok({"partners", "import", file("p.csv", "CusName,CusMan,ClassName\n杭州娃哈哈,张三,供应商\n\"上海, 光明\",李四,供应商\n")});
    }

    // Writes the content into the test's directory and returns its path, which file error messages
    // then begin with.
    QString file(const QString& name, const QByteArray& content) { return test::writeInputFile(m_dir.path(), name, content); }

    // The optional bytes are fed as standard input, read where a command takes "-" as its file.
    CliResult run(const QStringList& args, const QByteArray& in = {}) { return runCliWith(m_tdm.get(), args, in); }
    QString ok(const QStringList& args, const QByteArray& in = {})
    {
        const CliResult r = run(args, in);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        return r.out;
    }
    int count(const QString& table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    // Bill numbers and times below follow from this moment: 2026-03-12 09:30 gives
    // JH.20260312-00001 and an InputDate of 2026-03-12 09:30:00.
    app::ScopedClock m_clock{QDateTime(QDate(2026, 3, 12), QTime(9, 30, 0))};
    // Two bill records in one stream. The first is a purchase from K00001 of 100 of S00001 at 1.2
    // and 50 of S00002 at 2.1 with JK 0.9, over three lines. The second is a sale to K00002 of 10
    // of S00001 with no price. Quantities may be numbers or strings.
    const QByteArray m_twoBills = R"({"kind":"CKJH","UnitCode":"K00001","JhNote":"首批进货","lines":[
  {"SpCode":"S00001","SpQty":100,"SpPrice":"1.2"},
  {"SpCode":"S00002","SpQty":"50","SpPrice":"2.1","JK":"0.9"}]}
{"kind":"SXCH","UnitCode":"K00002","lines":[{"SpCode":"S00001","SpQty":10}]})";
};

TEST_P(CliCommandsTest, BillsPostToStockAsTheWindowsDo)
{
    // Both bills are created and audited in one call, and each prints its number with the prefix
    // of its kind.
    EXPECT_EQ(ok({"bill", "create", "-", "--audit"}, m_twoBills), QStringLiteral("JH.20260312-00001\nSX.20260312-00001\n"));
    // S00001: 100 in and 10 out leaves 90, money 108 = 90 × 1.2, while SpMoney and SpCosQty stay
    // at the purchased 120 and 100. S00002: cost 1.89 = 2.1 × 0.9, money 94.5 = 50 × 1.89.
    EXPECT_EQ(ok({"stock"}),
              QStringLiteral("StockID,CKName,SpCode,SpName,SpKg,SpColor,SpDW,SpPinPai,SpSN,SpCount,CosPrice,StockMoney,SpMoney,SpCosQty\n"
                             "1,一号仓库,S00001,农夫山泉 550ml,,,瓶,,,90,1.2,108,120,100\n"
                             "1,一号仓库,S00002,康师傅冰红茶,,,瓶,,,50,1.89,94.5,94.5,50\n"));
    // Both filters together leave one row, and JSON keeps numbers unquoted.
    EXPECT_EQ(ok({"stock", "--goods", "S00002", "--warehouse", "一号仓库", "--format", "json"}),
              QStringLiteral("[\n{\"StockID\":1,\"CKName\":\"一号仓库\",\"SpCode\":\"S00002\",\"SpName\":\"康师傅冰红茶\",\"SpKg\":\"\","
                             "\"SpColor\":\"\",\"SpDW\":\"瓶\",\"SpPinPai\":\"\",\"SpSN\":\"\",\"SpCount\":50,\"CosPrice\":1.89,"
                             "\"StockMoney\":94.5,\"SpMoney\":94.5,\"SpCosQty\":50}\n]\n"));
    // The sales line took the goods' sale price and the header its totals, handler and partner.
    const QString shown = ok({"bill", "show", "SX.20260312-00001"});
    // BillMoney 25 is 10 × the sale price 2.5. SXMan is the default handler and SHMan the auditing
    // admin.
    for (const char* part : {"\"BillMoney\":25", "\"SXMan\":\"王小明\"", "\"TheUnit\":\"上海, 光明\"", "\"SpPrice\":2.5", "\"SHMan\":\"超级管理员\""})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(part))) << part << " in " << shown.toStdString();

    // Audited bills stay until their audit is cancelled; the cancel takes the stock back.
    CliResult r = run({"bill", "delete", "JH.20260312-00001"});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, QStringLiteral("已审核的单据不能删除，请去审后再删除。\n"));
    // The sales list's own wording, which differs from the purchase list's.
    EXPECT_EQ(run({"bill", "audit", "SX.20260312-00001"}).err, bills::billKind(QStringLiteral("SXCH")).texts.alreadyAudited + QLatin1Char('\n'));
    // Cancelling the audit reverses the purchase, so the delete refused above now succeeds.
    EXPECT_EQ(ok({"bill", "cancel", "JH.20260312-00001"}), QStringLiteral("单据去审成功。\n"));
    EXPECT_EQ(ok({"bill", "delete", "JH.20260312-00001"}), QStringLiteral("单据已删除。\n"));
    EXPECT_EQ(run({"bill", "show", "JH.20260312-00001"}).err, QStringLiteral("找不到采购入库单：JH.20260312-00001\n"));
    // With the purchase gone, only the sale of 10 is left, so S00001 stands at -10 and its other
    // figures are zero.
    EXPECT_TRUE(ok({"stock", "--goods", "S00001"}).endsWith(QStringLiteral(",-10,0,0,0,0\n")));

    // Log rows hold the user and the note, so some notes are matched with the user in front of
    // them.
    const QString log = ok({"log"});
    // Bills are logged by the bill engine itself, whichever window or command ran it.
    for (const char* note : {"超级管理员,新增采购入库单 JH.20260312-00001", "超级管理员,审核采购入库单 JH.20260312-00001",
                             "命令行：新增商品 2 条：S00001,S00002", "去审采购入库单 JH.20260312-00001", "删除采购入库单 JH.20260312-00001"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(note))) << note;
}

TEST_P(CliCommandsTest, BillListPrintsThePeriodsHeadersInTheirTypes)
{
    ok({"bill", "create", "-", "--audit"}, m_twoBills);
    ok({"bill", "create", "-"}, R"({"kind":"CKJH","UnitCode":"K00002","lines":[{"SpCode":"S00002","SpQty":3}]})");
    // Two purchases now exist: the audited one from the stream and an unaudited one of 3.
    const QJsonArray rows = QJsonDocument::fromJson(ok({"bill", "list", "CKJH", "--format", "json"}).toUtf8()).array();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first["BillCode"].toString(), "JH.20260312-00001");
    EXPECT_EQ(first["dDate"].toString(), "2026-03-12");
    EXPECT_EQ(first["InputDate"].toString(), "2026-03-12 09:30:00");
    // 214.5 = 100 × 1.2 + 50 × 1.89, and NoPay equals it.
    EXPECT_EQ(first["BillMoney"].toDouble(), 214.5);
    EXPECT_EQ(first["NoPay"].toDouble(), 214.5);
    // IsSH comes out as a JSON boolean, and dates as strings cut to date or date-time.
    EXPECT_EQ(first["IsSH"].toBool(), true);
    EXPECT_EQ(first["JhNote"].toString(), "首批进货");
    EXPECT_EQ(rows[1].toObject()["IsSH"].toBool(), false);

    const QString csv = ok({"bill", "list", "CKJH"});
    EXPECT_TRUE(csv.startsWith("BillCode,dDate,")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("\nJH.20260312-00001,2026-03-12,")) << csv.toStdString();
    const struct {
        QStringList args;
        int rows;
    } cases[] = {
        {{"--state", "audited"}, 1},
        {{"--state", "unaudited"}, 1},
        {{"--from", "2026-03-12", "--to", "2026-03-12"}, 2},
        {{"--from", "2026-03-13"}, 0},
        {{"--to", "2026-03-11"}, 0},
    };
    // Counts the CSV lines minus the header. The --from and --to bounds both include the day they
    // name.
    for (const auto& c : cases)
        EXPECT_EQ(ok(QStringList{"bill", "list", "CKJH"} + c.args).count('\n') - 1, c.rows) << c.args.join(' ').toStdString();
    // An empty selection prints an empty JSON array, not nothing.
    EXPECT_EQ(ok({"bill", "list", "CKJH", "--from", "2026-03-13", "--format", "json"}), "[]\n");
}

TEST_P(CliCommandsTest, ABatchLogsInOnceAndAnswersEveryLine)
{
    const QString bills = file("b.json", m_twoBills);
    const QString goods = file("new goods.json", R"({"SpName":"雪碧","SpDw":"瓶","ClassName":"饮料"})");
    const QString batch = file("batch.txt", QStringLiteral("# purchases of the day\n"
                                                           "\n"
                                                           "bill create %1 --audit\n"
                                                           "goods add \"%2\"\n"
                                                           "bill audit JH.20260312-00099\n"
                                                           "stock --goods S00003\n"
                                                           "--set 分店 stock\n"
                                                           "goods add \"open\n")
                                                .arg(bills, goods)
                                                .toUtf8());
    // Counts login entries, to show that the whole batch logged in only once.
    const auto logins = [&] { return db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '登陆%'").toInt(); };
    const int before = logins();
    const CliResult r = run({"batch", batch});
    EXPECT_EQ(r.code, 3); // the first failure's
    EXPECT_EQ(logins() - before, 1);
    QStringList results;
    for (const QString& line : r.out.split('\n'))
        if (line.startsWith('#')) results << line;
    EXPECT_EQ(results, QStringList({"#3 0", "#4 0", "#5 3", "#6 0", "#7 2", "#8 2"}));
    // A line's output comes before its marker: the two bill numbers and then #3, the new goods'
    // code S00003 and then #4.
    EXPECT_TRUE(r.out.contains("JH.20260312-00001\nSX.20260312-00001\n#3 0\nS00003\n#4 0\n")) << r.out.toStdString();
    const QStringList errors = r.err.trimmed().split('\n');
    // Three failures, each error prefixed with its line number.
    ASSERT_EQ(errors.size(), 3) << r.err.toStdString();
    EXPECT_EQ(errors[0], "第5行：找不到采购入库单：JH.20260312-00099");
    EXPECT_TRUE(errors[1].startsWith("第7行：")) << errors[1].toStdString();
    EXPECT_TRUE(errors[2].startsWith("第8行：引号没有闭合")) << errors[2].toStdString();
    EXPECT_EQ(count("ZlSpInfo"), 3);

    // Lines may come from standard input as well.
    EXPECT_EQ(run({"batch", "-"}, "warehouses list --format json\n").out.count("#1 0"), 1);
    // Told to, the batch stops at its first failure.
    const CliResult stopped = run({"batch", "--stop-on-error", file("stop.txt", "bill audit JH.20260312-00099\ngoods list\n")});
    EXPECT_EQ(stopped.code, 3);
    EXPECT_EQ(stopped.out, "#1 3\n");
    // A wrong password stops it before any line runs.
    db().exec("UPDATE ZlUserInfo SET UserPassWord=:p WHERE UserCode='admin'", {{"p", hashPassword("secret")}});
    const CliResult refused = run({"batch", file("one.txt", "goods list\n")});
    EXPECT_EQ(refused.code, 3);
    EXPECT_TRUE(refused.out.isEmpty());
}

// Other stock-in and stock-out, transfer and stocktaking from records, through the same
// draft and engine as the trade bills.
TEST_P(CliCommandsTest, EveryGoodsKindThroughTheEngine)
{
    // Reads S00001 in one warehouse as "SpCount/SpMoney/SpCosQty", or an empty string when the
    // warehouse has no row for it.
    const auto stock = [&](int ck) {
        const auto r = db().firstRow("SELECT SpCount, SpMoney, SpCosQty FROM StockInfo WHERE StockID=:i AND SpCode='S00001'", {{"i", ck}});
        return r ? QStringList{r->money("SpCount").toString(), r->money("SpMoney").toString(), r->money("SpCosQty").toString()}.join('/')
                 : QString();
    };
    // In one audited stream: a stock-in of 10 at 1.5, a stock-out of 1, and a transfer of 4 from
    // warehouse 1 to warehouse 2.
    EXPECT_EQ(ok({"bill", "create", "-", "--audit"}, R"({"kind":"SPRK","InOutType":"赠品","lines":[{"SpCode":"S00001","SpQty":"10","SpPrice":"1.5"}]}
{"kind":"SPCK","InOutType":"报损","lines":[{"SpCode":"S00001","SpQty":"1"}]}
{"kind":"CKDB","OutCKName":"一号仓库","InCK":2,"lines":[{"SpCode":"S00001","SpQty":"4"}]})"),
              QStringLiteral("RK.20260312-00001\nCK.20260312-00001\nDB.20260312-00001\n"));
    // In at 15, out at no cost, 4 moved at the purchase price 1.2.
    EXPECT_EQ(stock(1), "5/15/10");
    // Warehouse 1 kept 10 − 1 − 4 = 5 pieces with money 15 = 10 × 1.5 and cost quantity 10.
    EXPECT_EQ(stock(2), "4/4.8/4");
    // Counted 3 where the book says 4.
    EXPECT_EQ(ok({"bill", "create", "-", "--audit"}, R"({"kind":"KCPD","CKid":2,"lines":[{"SpCode":"S00001","SpPDQty":"3"}]})"),
              QStringLiteral("PD.20260312-00001\n"));
    // The count sets only SpCount to 3. SpMoney and SpCosQty keep 4.8 and 4, and the bill records
    // the book quantity 4 as SpSysQty.
    EXPECT_EQ(stock(2), "3/4.8/4");
    EXPECT_TRUE(ok({"bill", "show", "PD.20260312-00001"}).contains(QStringLiteral("\"SpSysQty\":4")));
    EXPECT_EQ(ok({"bill", "cancel", "PD.20260312-00001"}), QStringLiteral("单据去审成功。\n"));
    // Each kind has its own wording for a cancelled audit.
    EXPECT_EQ(ok({"bill", "cancel", "DB.20260312-00001"}), QStringLiteral("单据去核成功。\n"));
    // The cancelled transfer returns the 4 to warehouse 1 (5 + 4 = 9) and empties warehouse 2; the
    // money 15 and the quantity 10 stay.
    EXPECT_EQ(stock(1), "9/15/10");
    EXPECT_EQ(stock(2), "0/0/0");
    EXPECT_EQ(ok({"bill", "delete", "DB.20260312-00001"}), QStringLiteral("单据已删除。\n"));

    // The kinds' own refusals, with where they stand.
    const CliResult same = run({"bill", "create", "-"}, R"({"kind":"CKDB","OutCK":1,"InCK":1,"lines":[{"SpCode":"S00001"}]})");
    EXPECT_EQ(same.code, 3);
    EXPECT_EQ(same.err, QStringLiteral("-:1: 字段 InCK：调出与调入仓库相同，不能执行操作，请重新选择。\n"));
    const CliResult uncounted = run({"bill", "create", "-"}, R"({"kind":"KCPD","CKid":2,"lines":[{"SpCode":"S00002","SpPDQty":"1"}]})");
    EXPECT_TRUE(uncounted.err.contains(QStringLiteral("该仓库下没有此商品存在。"))) << uncounted.err.toStdString();
    const CliResult noType = run({"bill", "create", "-"}, R"({"kind":"SPCK","lines":[{"SpCode":"S00001","SpQty":"1"}]})");
    EXPECT_TRUE(noType.err.contains(QStringLiteral("请选择出库类型。"))) << noType.err.toStdString();
    // The refusals and the deleted transfer leave no CKDB row.
    EXPECT_EQ(count(QStringLiteral("CKDB")), 0);
}

// The stock view's rebuilds and the start-up warning's rows, and negative stock forbidden
// by the setting, as the command line runs them.
TEST_P(CliCommandsTest, StockRebuildWarningsAndNegativeStock)
{
    ok({"bill", "create", "-", "--audit"}, m_twoBills);
    // Right after posting, the rebuild finds nothing to change.
    EXPECT_EQ(ok({"stock", "rebuild"}), QStringLiteral("核算库存完成：改动 0 行，新建 0 行。\n"));
    // Spoils S00001's count and money so that the rebuild has one row to correct.
    db().exec("UPDATE StockInfo SET SpCount=1, SpMoney=2 WHERE SpCode='S00001'");
    EXPECT_EQ(ok({"stock", "rebuild"}), QStringLiteral("核算库存完成：改动 1 行，新建 0 行。\n"));
    EXPECT_EQ(ok({"stock", "rebuild", "--cost"}), QStringLiteral("核算成本完成：改动 1 行，新建 0 行。\n"));
    // After both rebuilds, S00001 is back at the posted 90, 1.2 and 108.
    EXPECT_TRUE(ok({"stock", "--goods", "S00001"}).endsWith(QStringLiteral(",90,1.2,108,120,100\n")));

    // A low limit of 100 above the 90 on hand puts S00001 on the warnings list.
    db().exec("UPDATE ZlSpInfo SET SpLow=100 WHERE SpCode='S00001'");
    EXPECT_EQ(ok({"stock", "warnings"}), QStringLiteral("StockID,SpCode,SpName,SpKg,SpDW,SpColor,SpPinPai,SpLow,SpHi,SpCount\n"
                                                        "1,S00001,农夫山泉 550ml,,瓶,,,100,0,90\n"));
    EXPECT_TRUE(ok({"stock", "warnings", "--format", "json"}).contains(QStringLiteral("\"SpCount\":90")));

    // With IfZeroStock on, selling 91 of 90 is refused and the first sale stays the only one.
    // Cancelling the purchase, which would take the stock below zero, is refused too until the
    // setting is off again.
    m_tdm->settings.write(QStringLiteral("IfZeroStock"), 1);
    const CliResult r = run({"bill", "create", "-", "--audit"}, R"({"kind":"SXCH","UnitCode":"K00002","lines":[{"SpCode":"S00001","SpQty":91}]})");
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("商品【S00001】在仓库【一号仓库】的库存将小于零，不允许负库存。"))) << r.err.toStdString();
    EXPECT_EQ(count(QStringLiteral("SXCH")), 1);
    EXPECT_EQ(run({"bill", "cancel", "JH.20260312-00001"}).code, 3);
    m_tdm->settings.write(QStringLiteral("IfZeroStock"), 0);
    EXPECT_EQ(ok({"bill", "cancel", "JH.20260312-00001"}), QStringLiteral("单据去审成功。\n"));
}

// With the out-of-stock question on, the bills of one audited stream are checked against the
// stock the earlier ones leave: 10 on hand, two sales of 6 ask about the second.
TEST_P(CliCommandsTest, TheOutOfStockQuestionCountsEarlierBillsOfTheStream)
{
    // 10 on hand before the question is turned on.
    ok({"bill", "create", "-", "--audit"}, R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","SpQty":10,"SpPrice":"1"}]})");
    m_tdm->settings.write(QStringLiteral("NoOutStock"), 1);
    const QByteArray sale = R"({"kind":"SXCH","UnitCode":"K00002","lines":[{"SpCode":"S00001","SpQty":6}]})";
    // Two sales of 6 in one stream: the first leaves 4, the second exceeds it, and the whole
    // stream is refused.
    const CliResult r = run({"bill", "create", "-", "--audit"}, sale + "\n" + sale);
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("商品【S00001】的当前出库数量大于该商品的库存数量"))) << r.err.toStdString();
    EXPECT_EQ(count(QStringLiteral("SXCH")), 0);
    // A purchase earlier in the stream makes room for the sales after it.
    const QByteArray purchase = R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","SpQty":2,"SpPrice":"1"}]})";
    // 10 + 2 − 6 − 6 = 0: the purchase first in the stream makes room for both sales.
    ok({"bill", "create", "-", "--audit"}, purchase + "\n" + sale + "\n" + sale);
    EXPECT_EQ(db().scalar("SELECT SpCount FROM StockInfo WHERE SpCode='S00001'").toInt(), 0);
}

// A file of records that is refused part-way leaves the default warehouse and handler as
// they were; the records before the bad one are not stored either.
TEST_P(CliCommandsTest, ARefusedFileLeavesTheDefaultsAlone)
{
    const QString before = m_tdm->settings.defaultWarehouse();
    // Record 2 has an empty CKName, so the file is refused. Record 1, marked default, must not
    // have changed the default warehouse.
    const CliResult r = run({"warehouses", "add", file("bad.json", R"([{"CKName":"三号仓库","CKMan":"孙八","CKLinkMan":"孙八","IsDefault":1},
{"CKName":"","CKMan":"孙八","CKLinkMan":"孙八"}])")});
    EXPECT_NE(r.code, 0);
    // Still only the two set-up warehouses, so record 1 was not stored.
    EXPECT_EQ(count(QStringLiteral("ZlCKInfo")), 2);
    EXPECT_EQ(m_tdm->settings.defaultWarehouse(), before);
    // Reading the file again shows that the copy on disk also kept the old default, not only the
    // settings in memory.
    app::Settings reread(m_tdm->settings.appDir(), m_tdm->settings.iniPath(), m_tdm->settings.credentialsPath());
    reread.read();
    EXPECT_EQ(reread.defaultWarehouse(), before);
}

// A file of records stored whole, whose default cannot be written afterwards: the keys are
// printed, the command succeeds, and the setting is named as not written.
TEST_P(CliCommandsTest, AStoredFileWhoseDefaultCannotBeWrittenSucceedsAndSaysSo)
{
    const QString ini = m_tdm->settings.iniPath();
    ASSERT_TRUE(QFile::remove(ini));
    // A directory in place of the ini makes the settings write fail after the record is stored.
    ASSERT_TRUE(QDir().mkpath(ini));
    const CliResult r = run({"warehouses", "add", file("w2.json", R"({"CKName":"三号仓库","CKMan":"孙八","CKLinkMan":"孙八","IsDefault":1})")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The new warehouse's key 3 is printed even though its default could not be saved.
    EXPECT_EQ(r.out, QStringLiteral("3\n"));
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("已保存，但设置未能写入："))) << r.err.toStdString();
    EXPECT_EQ(count(QStringLiteral("ZlCKInfo")), 3);
}

TEST_P(CliCommandsTest, BadInputNamesWhereAndWritesNothing)
{
    struct Case {
        QByteArray json;
        QString error;
    };
    const QByteArray goodBill = R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","SpQty":1}]})";
    const QList<Case> cases = {
        {m_twoBills + "\n{\"kind\":\"SXCH\",\"UnitCode\":\"K00002\",\"lines\":[\n{\"SpCode\":\"S09999\",\"SpQty\":1}]}",
         QStringLiteral("b.json:6: 字段 SpCode：商品不存在：S09999")},
        {R"({"kind":"SXCH","UnitCode":"K00002","lines":[{"SpCode":"S00001","SpQty":"三"}]})",
         QStringLiteral("b.json:1: 字段 SpQty：应为数字：三")},
        {R"({"kind":"SXCH","lines":[{"SpCode":"S00001"}]})", QStringLiteral("b.json:1: 字段 UnitCode：请选择销售出库客户。")},
        {R"({"kind":"CKJH","UnitCode":"K00001","Colour":"红","lines":[]})",
         QStringLiteral("b.json:1: 字段 Colour：未知字段")},
        {R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001"},{"SpCode":"S00001"}]})",
         QStringLiteral("b.json:1: 字段 SpCode：表格中已存在相同编码的货品信息，请重新选择。编码：S00001")},
        {R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","SpQty":""}]})",
         QStringLiteral("b.json:1: 字段 SpQty：表格中的商品资料填写不完整。如，数量，单价等")},
        {R"({"kind":"SXSK","lines":[]})", QStringLiteral("b.json:1: 字段 BankID：请选择收入帐户。")},
        {R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001",]})", QStringLiteral("b.json:1:64: JSON 格式错误：应为字段名")},
        // An array of records is read a record at a time too, with the lines of the file.
        {"[{\"kind\":\"CKJH\",\"UnitCode\":\"K00001\",\"lines\":[{\"SpCode\":\"S00001\",\"SpQty\":1}]},\n"
         "  {\"kind\":\"SXCH\",\"UnitCode\":\"K00002\",\"lines\":[{\"SpCode\":\"S09999\",\"SpQty\":1}]}]",
         QStringLiteral("b.json:2: 字段 SpCode：商品不存在：S09999")},
        {"[" + goodBill + ",\n 5]", QStringLiteral("b.json:2:2: JSON 格式错误：每条记录应为一个 JSON 对象")},
        {"[" + goodBill + "] x", QStringLiteral("b.json:1:79: JSON 格式错误：数组之后还有多余的内容")},
        {"{\"kind\":\"CKJH\",\"UnitCode\":\"K00001\",\"JhNote\":\"}{\",\"lines\":[", QStringLiteral("b.json:1:59: JSON 格式错误：内容意外结束")},
        {" \n ", QStringLiteral("b.json：文件中没有记录")},
    };
    for (const Case& c : cases) {
        const CliResult r = run({"bill", "create", file("b.json", c.json)});
        EXPECT_NE(r.code, 0) << c.json.constData();
        // Messages that begin with the file name are expected with the full path in front.
        EXPECT_TRUE(r.err.startsWith(c.error.startsWith(QLatin1String("b.json")) ? m_dir.filePath(c.error) : c.error))
            << r.err.toStdString();
        // Each failure is reported in exactly one line.
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << "one line";
    }
    // No case left a bill or a stock row, not even the first, whose two leading bills were valid.
    EXPECT_EQ(count(QStringLiteral("CKJH")) + count(QStringLiteral("SXCH")) + count(QStringLiteral("StockInfo")), 0);

    // A record the goods dialog refuses stops the whole file: the first goods stay unwritten too.
    const CliResult r = run({"goods", "add", file("g2.json", "[{\"SpName\":\"好的\",\"ClassID\":1},\n{\"SpName\":\"\",\"ClassID\":1}]")});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, m_dir.filePath(QStringLiteral("g2.json:2: 字段 SpName：商品名称不能为空。\n")));
    EXPECT_EQ(count(QStringLiteral("ZlSpInfo")), 2);
    // A missing file is named by its full path and a full-width colon, with no line number.
    EXPECT_EQ(run({"goods", "add", m_dir.filePath(QStringLiteral("missing.csv"))}).err,
              m_dir.filePath(QStringLiteral("missing.csv：文件不存在\n")));

    // A rule's question refuses the record unless --yes answers it.
    const QString disabled = file("p2.json", R"({"CusName":"停业的商店","CusState":"停用","ClassName":"供应商"})");
    const CliResult asked = run({"partners", "add", disabled});
    EXPECT_EQ(asked.code, 3);
    EXPECT_EQ(asked.err, m_dir.filePath(QStringLiteral("p2.json:1: 字段 CusState：是否要停用该客户,供应商信息？"
                                                     "停用后在业务单据中将不能使用本信息，继续吗？（加 --yes 回答“是”）\n")));
    // With --yes the partner is stored and gets the next code, K00003.
    EXPECT_EQ(ok({"--yes", "partners", "add", disabled}), QStringLiteral("K00003\n"));
}

// What only the audit can refuse stops the whole stream: none of its bills is kept, the
// ones before the refused one included, and no number is printed.
TEST_P(CliCommandsTest, AStreamTheAuditRefusesLeavesNoBill)
{
    // 5 on hand; two sales of 3 need 6.
    ok({"bill", "create", "-", "--audit"}, R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","SpQty":5,"SpPrice":"1"}]})");
    m_tdm->settings.write(QStringLiteral("IfZeroStock"), 1);
    const QByteArray sale = R"({"kind":"SXCH","UnitCode":"K00002","lines":[{"SpCode":"S00001","SpQty":3}]})";
    const CliResult r = run({"bill", "create", "-", "--audit"}, sale + "\n" + sale);
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("商品【S00001】在仓库【一号仓库】的库存将小于零，不允许负库存。"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    // Neither SXCH nor SXCH_2 has a row, so even the first sale, which fit, was dropped.
    EXPECT_EQ(count(QStringLiteral("SXCH")) + count(QStringLiteral("SXCH_2")), 0);
    EXPECT_EQ(db().scalar("SELECT SpCount FROM StockInfo WHERE SpCode='S00001'").toDouble(), 5);
    // One sale of 3 alone fits and gets the day's first sales number, so the refused stream used
    // up no number.
    EXPECT_EQ(ok({"bill", "create", "-", "--audit"}, sale), QStringLiteral("SX.20260312-00001\n"));
}

// What the entry windows refuse is refused from a file too: stopped goods, and a counted
// quantity below nothing.
TEST_P(CliCommandsTest, StoppedGoodsAndNegativeCountsAreRefused)
{
    ok({"bill", "create", "-", "--audit"}, R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","SpQty":5,"SpPrice":"1"}]})");
    // S00002 is stopped, and both the purchase and the sale of it are refused.
    db().exec("UPDATE ZlSpInfo SET SpState='停用' WHERE SpCode='S00002'");
    const std::pair<QByteArray, QString> cases[] = {
        {R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00002","SpQty":1}]})",
         QStringLiteral("字段 SpCode：商品【S00002】已停用，不能在业务单据中使用。")},
        {R"({"kind":"SXCH","UnitCode":"K00002","lines":[{"SpCode":"S00002","SpQty":1}]})",
         QStringLiteral("字段 SpCode：商品【S00002】已停用，不能在业务单据中使用。")},
        {R"({"kind":"KCPD","lines":[{"SpCode":"S00001","SpPDQty":-5}]})", QStringLiteral("字段 SpPDQty：实际库存不能小于零。")},
    };
    for (const auto& [json, error] : cases) {
        const CliResult r = run({"bill", "create", "-", "--audit"}, json);
        EXPECT_EQ(r.code, 3) << json.constData();
        EXPECT_TRUE(r.err.contains(error)) << r.err.toStdString();
    }
    // Only this test's opening purchase exists across the three tables.
    EXPECT_EQ(count(QStringLiteral("CKJH")) + count(QStringLiteral("SXCH")) + count(QStringLiteral("KCPD")), 1);
}

// One stock row whose value passes the range is listed with its figures empty and named on
// standard error; the other rows are all there.
TEST_P(CliCommandsTest, OneStockRowBeyondTheRangeHidesNoOther)
{
    ok({"bill", "create", "-", "--audit"}, m_twoBills);
    // Values of 90000000000 put S00002's cost and money beyond the range a listing allows.
    db().exec("UPDATE StockInfo SET SpCount = 90000000000, SpMoney = 90000000000, SpCosQty = 1 WHERE SpCode='S00002'");
    const CliResult r = run({"stock"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Still the header plus both rows: S00001 keeps its figures, and S00002 is listed with its
    // figures empty and named on standard error.
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 3) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral(",90,1.2,108,"))) << r.out.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("商品【S00002】在仓库【一号仓库】的成本均价或库存金额超出允许范围，未列出。\n"));
}

// The master lists print their numbers in one form on both engines, the form of the
// other listings.
TEST_P(CliCommandsTest, MasterListsPrintNumbersAlikeOnBothEngines)
{
    const QString goods = ok({"goods", "list"});
    const QString partners = ok({"partners", "list"});
    for (const QString& out : {goods, partners}) {
        // Decimals print without trailing zeros on either engine, as 1.2 rather than 1.2000.
        EXPECT_FALSE(out.contains(QStringLiteral(".0000"))) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("1.2000"))) << out.toStdString();
    }
    EXPECT_TRUE(goods.contains(QStringLiteral(",1.2,2.5,"))) << goods.toStdString();
}

TEST_P(CliCommandsTest, RightsAndLoginApplyAsInTheProgram)
{
    // The clerk holds only the stock view, the purchase window and its add button.
    db().exec(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState) VALUES ('clerk', '店员', :p, 1)"),
              {{QStringLiteral("p"), hashPassword(QStringLiteral("pw1"))}});
    grantRights(db(), QStringLiteral("clerk"), {QStringLiteral("mmViewStock"), QStringLiteral("mmCKJH"), QStringLiteral("btnAdd")});
    const QString pw = file(QStringLiteral("pw"), "pw1\n");
    const QStringList as{"--user", "clerk", "--password-file", pw};

    EXPECT_EQ(run(as + QStringList{"stock"}).code, 0);
    const CliResult noRight = run(as + QStringList{"goods", "list"});
    EXPECT_EQ(noRight.code, 3);
    EXPECT_EQ(noRight.err, cli::kNoRightText + QLatin1Char('\n'));
    // The purchase window may add bills but not audit them; the sales window is closed.
    const CliResult created = run(as + QStringList{"bill", "create", "-"}, m_twoBills.left(m_twoBills.indexOf("\n{\"kind\":\"SXCH\"")));
    EXPECT_EQ(created.out, QStringLiteral("JH.20260312-00001\n"));
    EXPECT_EQ(run(as + QStringList{"bill", "audit", "JH.20260312-00001"}).err, cli::kNoRightText + QLatin1Char('\n'));
    // A stream with a sales bill and --audit is refused whole, so no second purchase appears.
    EXPECT_EQ(run(as + QStringList{"bill", "create", "--audit", "-"}, m_twoBills).err, cli::kNoRightText + QLatin1Char('\n'));
    EXPECT_EQ(count(QStringLiteral("CKJH")), 1);
    // The bill is logged under the clerk's name, not the admin's.
    EXPECT_TRUE(ok({"log"}).contains(QStringLiteral("店员,新增采购入库单 JH.20260312-00001")));

    const CliResult wrong = run({"--user", "clerk", "--password-file", file(QStringLiteral("pw2"), "nope"), "stock"});
    EXPECT_EQ(wrong.code, 3);
    EXPECT_EQ(wrong.err, QStringLiteral("登陆失败，用户名或密码错误，请重新输入您的密码。\n"));
    // --password exits with code 2, not the login failure's 3.
    EXPECT_EQ(run({"--password", "x", "stock"}).code, 2);
}

INSTANTIATE_ON_BOTH_ENGINES(CliCommandsTest);

} // namespace
