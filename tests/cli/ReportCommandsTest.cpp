// korvelta-cli report on both engines: the figures of a report window with its conditions,
// as text, a workbook and the printed form; unknown reports and bad periods are refused.

#include "CliRun.h"
#include "DbFixture.h"
#include "app/AppContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

class ReportCommandsTest : public DbTest {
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
        ok({"goods", "add", file("g.json", R"([{"SpName":"农夫山泉 550ml","SpDw":"瓶","SpPrice":"1.2","SpOutPrice":"2.5","ClassName":"饮料"},
{"SpName":"康师傅冰红茶","SpDw":"瓶","SpPrice":"2.1","SpOutPrice":"3.5","ClassName":"饮料"}])")});
        ok({"partners", "import", file("p.csv", "CusName,CusMan,ClassName\n杭州娃哈哈,张三,客户\nO'Neil 100%,李四,客户\n")});
        ok({"bill", "create", "-", "--audit"}, R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","SpQty":100,"SpPrice":"1.2"},{"SpCode":"S00002","SpQty":50,"SpPrice":"2.1"}]}
{"kind":"SXCH","UnitCode":"K00002","lines":[{"SpCode":"S00001","SpQty":10,"SpPrice":"2.5"}]})");
        ok({"bill", "create", "-"}, R"({"kind":"SXCH","UnitCode":"K00001","lines":[{"SpCode":"S00002","SpQty":3}]})");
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

TEST_P(ReportCommandsTest, ReportsPrintTheirFiguresWithTheirConditions)
{
    // The audited sales line; every state adds the waiting bill's.
    QString out = ok({"report", "TfrmSXCHDetail"});
    EXPECT_EQ(out.count('\n'), 2) << out.toStdString();
    EXPECT_TRUE(out.contains("S00001")) << out.toStdString();
    EXPECT_EQ(ok({"report", "mmSXCHDetail", "--state", "all"}).count('\n'), 3);
    // A partner by its code; the customer whose name has a quote.
    out = ok({"report", "TfrmCKJHDetail", "--party", "K00001", "--format", "json"});
    EXPECT_EQ(out.count("\"单据编号\""), 2) << out.toStdString();
    EXPECT_EQ(ok({"report", "TfrmCKJHDetail", "--party", "x' OR '1'='1"}).count('\n'), 1); // the header only
    // The purchase by goods (the third statistic type) and the customer ranking.
    out = ok({"report", "TfrmCKJHCount", "--type", "3", "--format", "json"});
    EXPECT_TRUE(out.contains("\"采购总金额\":105")) << out.toStdString();
    out = ok({"report", "TfrmCustomSale", "--format", "json"});
    EXPECT_TRUE(out.contains("\"销售额\":25")) << out.toStdString();

    const CliResult bad = run({"report", "TfrmNothing"});
    EXPECT_EQ(bad.code, 2);
    const CliResult backwards = run({"report", "TfrmSXCHDetail", "--from", "2026-03-31", "--to", "2026-03-01"});
    EXPECT_EQ(backwards.code, 3);
    EXPECT_TRUE(backwards.err.contains("开始日期不能大于结束日期。")) << backwards.err.toStdString();
}

TEST_P(ReportCommandsTest, WorkbooksAndPrintedForms)
{
    const QString xlsx = m_dir.filePath("明细.xlsx");
    ok({"report", "TfrmSXCHDetail", "--out", xlsx});
    EXPECT_TRUE(QFile::exists(xlsx));

    // The printed form comes from the account set's Reports folder, as the program's does.
    const QString source = qEnvironmentVariable("KV_SOURCE_DIR", QCoreApplication::applicationDirPath() + "/../..") + "/resources/Reports/";
    QDir().mkpath(m_tdm->appDir + "Reports");
    ASSERT_TRUE(QFile::copy(source + "销售出货明细.kvr", m_tdm->appDir + "Reports/销售出货明细.kvr"));
    const QString pdf = m_dir.filePath("明细.pdf");
    ok({"report", "TfrmSXCHDetail", "--out", pdf});
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));

    // A report without printing, a report without rows, a missing form.
    EXPECT_EQ(run({"report", "TfrmInOutSum", "--out", pdf}).code, 3);
    EXPECT_EQ(run({"report", "TfrmSXCHDetail", "--state", "unaudited", "--party", "K09999", "--out", pdf}).code, 3);
    const CliResult missing = run({"report", "TfrmCKJHDetail", "--out", pdf});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("不存在")) << missing.err.toStdString();
}

INSTANTIATE_ON_BOTH_ENGINES(ReportCommandsTest);

} // namespace
