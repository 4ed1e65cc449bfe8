// Customer prices and credit on the command line, on both engines: partner records with a
// level, limit and terms, agreed prices, the price a line gets and where from (also in
// "bill show"), the credit refusal and the --override of an operator with the right, the
// open amounts by age.

#include "CliRun.h"
#include "DbFixture.h"
#include "app/AppContext.h"
#include "session/Tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

class PriceCommandsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        ok({"classes", "add", "goods", "饮料"});
        ok({"classes", "add", "partners", "客户"});
        ok({"classes", "add", "employees", "业务部"});
        ok({"warehouses", "add", file("w.json", R"({"CKName":"一号仓库","CKMan":"赵六","CKLinkMan":"赵六","CKPhone":"1","CKAddr":"杭州","IsDefault":1})")});
        ok({"employees", "add", file("e.json", R"({"EmpName":"王小明","ClassName":"业务部","IsDefault":"1"})")});
        ok({"goods", "add", file("g.json", R"({"SpName":"矿泉水","SpDw":"瓶","SpPrice":"1.2","SpOutPrice":"2.5","SpPrice1":"2.2","ClassName":"饮料"})")});
        // K00001 with an agreed price, K00002 at the first level, K00003 with neither.
        ok({"partners", "add", file("p.json", R"([{"CusName":"甲","ClassName":"客户","CreditLimit":"100","CreditDays":"30"},
{"CusName":"乙","ClassName":"客户","PriceLevel":"1","CusPrice":"0.9"},
{"CusName":"丙","ClassName":"客户"}])")});
    }

    QString file(const QString& name, const QByteArray& content) { return test::writeInputFile(m_dir.path(), name, content); }
    CliResult run(const QStringList& args, const QByteArray& in = {}) { return runCliWith(m_tdm.get(), args, in); }
    QString ok(const QStringList& args, const QByteArray& in = {})
    {
        const CliResult r = run(args, in);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        return r.out;
    }

    app::ScopedClock m_clock{QDateTime(QDate(2026, 3, 12), QTime(9, 30, 0))};
};

TEST_P(PriceCommandsTest, ThreeCustomersThreePrices)
{
    EXPECT_EQ(ok({"prices", "agreed", "set", "K00001", "S00001", "2.3"}), "协议价已保存。\n");
    EXPECT_EQ(ok({"prices", "agreed", "list"}), "CusCode,CusName,SpCode,SpName,SpDw,AgreedPrice,OperMan,LastDate\n"
                                                "K00001,甲,S00001,矿泉水,瓶,2.3,超级管理员,2026-03-12 09:30:00\n");
    EXPECT_EQ(ok({"prices", "quote", "K00001", "S00001"}), "SpPrice,JK,JKPrice,PriceFrom\n2.3,1,2.3,协议价\n");
    EXPECT_EQ(ok({"prices", "quote", "K00002", "S00001"}), "SpPrice,JK,JKPrice,PriceFrom\n2.2,0.9,1.98,等级价\n");
    EXPECT_EQ(ok({"prices", "quote", "K00003", "S00001"}), "SpPrice,JK,JKPrice,PriceFrom\n2.5,1,2.5,预设售价\n");
    EXPECT_EQ(run({"prices", "agreed", "set", "K09999", "S00001", "2"}).code, 3);

    // The line of a bill gets the same price and keeps where it came from.
    ok({"bill", "create", "-"}, R"({"kind":"SXCH","UnitCode":"K00002","lines":[{"SpCode":"S00001","SpQty":10}]})");
    const QString shown = ok({"bill", "show", "SX.20260312-00001"});
    EXPECT_TRUE(shown.contains("\"SpPrice\":2.2")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\"PriceFrom\":\"等级价\"")) << shown.toStdString();
    // With the last price switched on, the next one starts from the last price charged.
    EXPECT_EQ(ok({"prices", "quote", "K00002", "S00001"}), "SpPrice,JK,JKPrice,PriceFrom\n2.2,0.9,1.98,等级价\n");
    ok({"settings", "set", "UseLastPrice", "1"});
    EXPECT_EQ(ok({"prices", "quote", "K00002", "S00001"}), "SpPrice,JK,JKPrice,PriceFrom\n1.98,1,1.98,上次 2026-03-12 ¥1.98\n");
    EXPECT_TRUE(ok({"prices", "history", "K00002", "S00001"}).contains("本单位,2026-03-12,SX.20260312-00001,K00002,乙,瓶,10,1.98"));
}

TEST_P(PriceCommandsTest, CreditRefusedThenOverridden)
{
    // 50 × 2.5 = 125 against a limit of 100: asked of the administrator, who holds the right,
    // and answered only by --override.
    const QByteArray sale = R"({"kind":"SXCH","UnitCode":"K00001","lines":[{"SpCode":"S00001","SpQty":50}]})";
    for (const QStringList& args : {QStringList{"bill", "create", "-", "--audit"}, QStringList{"bill", "create", "-", "--yes"}}) {
        const CliResult r = run(args, sale);
        EXPECT_EQ(r.code, 3);
        EXPECT_TRUE(r.err.contains("超出信用额度：已欠 ¥0.00，本单 ¥125.00，合计 ¥125.00，信用额度 ¥100.00，可用 ¥100.00。")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("加 --override 超额审核")) << r.err.toStdString();
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXCH").toInt(), 0);

    EXPECT_EQ(ok({"bill", "create", "-", "--audit", "--override"}, sale), "SX.20260312-00001\n");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '超额审核%'").toInt(), 1);
    EXPECT_EQ(ok({"partners", "credit", "K00001"}),
              "CusCode,CusName,Owed,CreditLimit,Available,CreditDays,OverdueDays,OverdueBill\nK00001,甲,125,100,-25,30,0,\n");

    // A bill saved within the limit meanwhile is refused at its audit once the limit is gone.
    db().exec("UPDATE ZlCustom SET CreditLimit = 1000 WHERE CusCode = 'K00001'");
    ok({"bill", "create", "-"}, sale);
    db().exec("UPDATE ZlCustom SET CreditLimit = 200 WHERE CusCode = 'K00001'");
    const CliResult refused = run({"bill", "audit", "SX.20260312-00002"});
    EXPECT_EQ(refused.code, 3);
    EXPECT_TRUE(refused.err.contains("已欠 ¥125.00，本单 ¥125.00")) << refused.err.toStdString();
    EXPECT_EQ(ok({"bill", "audit", "SX.20260312-00002", "--override"}), "单据审核成功。\n");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '超额审核%'").toInt(), 2);

    // Open amounts by age: both bills of today, nothing older.
    EXPECT_EQ(ok({"aged"}), "CusCode,CusName,0-30天,31-60天,61-90天,90天以上,合计\nK00001,甲,250,0,0,0,250\n合计,,250,0,0,0,250\n");
    // The same printed through its list template.
    const QString reports = qEnvironmentVariable("KV_SOURCE_DIR", QCoreApplication::applicationDirPath() + "/../..") + "/resources/Reports/";
    QDir().mkpath(m_tdm->appDir + "Reports");
    for (const char* form : {"应收账龄分析.kvr", "应付账龄分析.kvr"})
        ASSERT_TRUE(QFile::copy(reports + QString::fromUtf8(form), m_tdm->appDir + "Reports/" + QString::fromUtf8(form)));
    const QString pdf = m_dir.filePath("aged.pdf");
    ok({"aged", "--out", pdf});
    ASSERT_TRUE(QFile::exists(pdf));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains("应收账款账龄分析")) << text.toStdString();
        EXPECT_TRUE(text.contains("甲")) << text.toStdString();
        EXPECT_EQ(text.count("250.00"), 4) << "the row's 0-30 days and total, and the sums" << text.toStdString();
    }
    EXPECT_EQ(run({"aged", "--payable", "--out", pdf}).code, 3) << "nothing payable to print";
}

INSTANTIATE_ON_BOTH_ENGINES(PriceCommandsTest);

} // namespace
