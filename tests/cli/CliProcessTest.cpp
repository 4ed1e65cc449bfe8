// The built korvelta-cli run as a script would run it: a laid-out directory, master data,
// a purchase and a sale audited, the sale printed to PDF, the stock listed as CSV.

#include "db/schema/AccountSetFiles.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProcessRun {
    int code = -1;
    QString out, err;
};

class CliProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_program = qEnvironmentVariable("KV_APP_DIR") + QStringLiteral("/korvelta-cli");
        ASSERT_TRUE(QFile::exists(m_program)) << m_program.toStdString();
        kv::db::schema::layoutAppDir(m_home.path(), qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/resources"));
    }

    QString write(const QString& name, const QByteArray& content)
    {
        QFile f(m_home.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }

    ProcessRun cli(QStringList args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVELTA_CONFIG_DIR"), m_home.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("KORVELTA_PASSWORD"));
        p.setProcessEnvironment(env);
        p.start(m_program, QStringList{QStringLiteral("--home"), m_home.path()} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    QString ok(const QStringList& args)
    {
        const ProcessRun r = cli(args);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        return r.out.trimmed();
    }

    QTemporaryDir m_home;
    QString m_program;
};

TEST_F(CliProcessTest, ScriptFromGoodsToPrintedSaleAndStock)
{
    ok({"classes", "add", "goods", "饮料"});
    ok({"classes", "add", "partners", "客户"});
    ok({"classes", "add", "employees", "业务部"});
    ok({"warehouses", "add", write("w.json", R"({"CKName":"一号仓库","CKMan":"赵六","CKLinkMan":"赵六","CKPhone":"1","CKAddr":"杭州","IsDefault":1})")});
    ok({"employees", "add", write("e.json", R"({"EmpName":"王小明","ClassName":"业务部","IsDefault":1})")});
    EXPECT_EQ(ok({"goods", "add", write("g.csv", "SpName,SpDw,SpPrice,SpOutPrice,ClassName\n矿泉水,瓶,1.2,2.5,饮料\n")}), QStringLiteral("S00001"));
    EXPECT_EQ(ok({"partners", "add", write("p.json", R"([{"CusName":"杭州供应商","ClassName":"客户"},{"CusName":"上海客户","ClassName":"客户"}])")}),
              QStringLiteral("K00001\nK00002"));

    const QString purchase = ok({"bill", "create", write("jh.json", R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","SpQty":100}]})")});
    const QString sale = ok({"bill", "create", write("sx.json", R"({"kind":"SXCH","UnitCode":"K00002","lines":[{"SpCode":"S00001","SpQty":"12"}]})")});
    EXPECT_TRUE(purchase.startsWith(QStringLiteral("JH.")));
    EXPECT_TRUE(sale.startsWith(QStringLiteral("SX.")));
    EXPECT_EQ(ok({"bill", "audit", purchase}), QStringLiteral("单据审核成功。"));
    EXPECT_EQ(ok({"bill", "audit", sale}), QStringLiteral("单据审核成功。"));

    const QString pdf = m_home.filePath(QStringLiteral("sale.pdf"));
    EXPECT_EQ(ok({"print", sale, "--out", pdf}), pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    // Printed again to the same file, or with a layout that is not the kind's, nothing is written.
    const ProcessRun again = cli({"print", sale, "--out", pdf});
    EXPECT_EQ(again.code, 3);
    EXPECT_TRUE(again.err.contains(QStringLiteral("输出文件已存在"))) << again.err.toStdString();
    const ProcessRun elsewhere = cli({"print", sale, "--out", m_home.filePath(QStringLiteral("x.pdf")), "--entry", "../../Reports/采购进货"});
    EXPECT_NE(elsewhere.code, 0);
    EXPECT_FALSE(QFile::exists(m_home.filePath(QStringLiteral("x.pdf"))));
    // The receivables by age, printed by the program itself (it lays pages out with fonts).
    const QString aged = m_home.filePath(QStringLiteral("aged.pdf"));
    EXPECT_EQ(ok({"aged", "--out", aged}), aged);
    EXPECT_TRUE(QFile::exists(aged));

    EXPECT_EQ(ok({"stock"}), QStringLiteral("StockID,CKName,SpCode,SpName,SpKg,SpColor,SpDW,SpPinPai,SpSN,SpCount,CosPrice,StockMoney,SpMoney,SpCosQty\n"
                                            "1,一号仓库,S00001,矿泉水,,,瓶,,,88,1.2,105.6,120,100"));

    // A batch logs in once and answers each line with its status.
    const ProcessRun batch = cli({"batch", write("b.txt", "stock --goods S00001 --format json\nbill show XX.1\n")});
    EXPECT_EQ(batch.code, 2);
    EXPECT_TRUE(batch.out.endsWith(QStringLiteral("#1 0\n#2 2\n"))) << batch.out.toStdString();
    EXPECT_TRUE(batch.err.startsWith(QStringLiteral("第2行："))) << batch.err.toStdString();

    // A bad file and a missing operator are refused on one line, with a non-zero exit.
    const ProcessRun bad = cli({"bill", "create", write("bad.json", "{\"kind\":\"SXCH\",\n\"UnitCode\":\"K00002\",\"lines\":[{\"SpCode\":\"S00002\"}]}")});
    EXPECT_EQ(bad.code, 3);
    EXPECT_EQ(bad.err, m_home.filePath(QStringLiteral("bad.json:2: 字段 SpCode：商品不存在：S00002\n")));
    const ProcessRun nobody = cli({"--user", "nobody", "stock"});
    EXPECT_EQ(nobody.code, 3);
    EXPECT_EQ(nobody.err, QStringLiteral("此用户编码不存在。\n"));
    EXPECT_EQ(cli({"frobnicate"}).code, 2);
}

// The order reports printed by the program through the forms it lays out, read back as
// text: the grouping's title, the partner or goods, and the open figures with their total.
TEST_F(CliProcessTest, OrderReportsPrintThroughTheirForms)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    const auto text = [](const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    ok({"classes", "add", "goods", "饮料"});
    ok({"classes", "add", "partners", "客户"});
    ok({"classes", "add", "employees", "业务部"});
    ok({"warehouses", "add", write("w.json", R"({"CKName":"一号仓库","CKMan":"赵六","CKLinkMan":"赵六","CKPhone":"1","CKAddr":"杭州","IsDefault":1})")});
    ok({"employees", "add", write("e.json", R"({"EmpName":"王小明","ClassName":"业务部","IsDefault":1})")});
    ok({"goods", "add", write("g.csv", "SpName,SpDw,SpPrice,SpOutPrice,ClassName\n矿泉水,瓶,1.2,2.5,饮料\n冰红茶,瓶,2,3.5,饮料\n")});
    ok({"partners", "add", write("p.json", R"([{"CusName":"杭州供应商","ClassName":"客户"},{"CusName":"上海客户","ClassName":"客户"}])")});
    ok({"bill", "create", "--audit", write("xd.json", R"({"kind":"XSDD","UnitCode":"K00002","lines":[{"SpCode":"S00001","SpQty":20},{"SpCode":"S00002","SpQty":4}]})")});
    ok({"bill", "create", "--audit", write("cd.json", R"({"kind":"CGDD","UnitCode":"K00001","lines":[{"SpCode":"S00001","SpQty":30}]})")});

    struct Case {
        QStringList args;
        QStringList texts;
    };
    const QList<Case> cases{
        // 20 × 2.50 + 4 × 3.50, in the row and in the total.
        {{"orders", "open", "--by", "customer"}, {"未完成订单（按客户）", "订单类型：销售订单", "上海客户", "64.00", "合计（共 1 个客户）"}},
        {{"orders", "open", "--by", "supplier"}, {"未完成订单（按供应商）", "订单类型：采购订单", "杭州供应商", "36.00"}},
        {{"orders", "open", "--by", "goods"}, {"未完成订单（按商品）", "矿泉水", "冰红茶", "50.00", "14.00", "合计（共 2 种商品）"}},
        {{"orders", "fulfilment", "XSDD"}, {"订单执行情况", "订单类型：销售订单", "上海客户", "矿泉水", "未执行", "合计（共 2 行）", "24"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const QString pdf = m_home.filePath(c.args.mid(1).join('-') + QStringLiteral(".pdf"));
        EXPECT_EQ(ok(c.args + QStringList{"--out", pdf}), pdf);
        const QString printed = text(pdf);
        for (const QString& t : c.texts) EXPECT_TRUE(printed.contains(t)) << t.toStdString() << "\n" << printed.toStdString();
    }
    EXPECT_EQ(text(m_home.filePath("open---by-customer.pdf")).count("64.00"), 2) << "the row and the total";
    // Only a .pdf, and only something to print.
    EXPECT_EQ(cli({"orders", "open", "--out", m_home.filePath("x.xlsx")}).code, 2);
    EXPECT_EQ(cli({"orders", "fulfilment", "XSDD", "--from", "2000-01-01", "--to", "2000-01-31", "--out", m_home.filePath("none.pdf")}).code, 3);
    EXPECT_FALSE(QFile::exists(m_home.filePath("none.pdf")));
}

} // namespace

// A script checks which program it has without a set to open: wherever --version stands,
// the answer is the version alone, and a run-time directory that does not exist stays so.
TEST_F(CliProcessTest, TheVersionIsAnsweredWithoutOpeningAnything)
{
    const QString missing = m_home.filePath(QStringLiteral("nowhere"));
    for (const QStringList& args : {QStringList{"--version"}, QStringList{"--home", missing, "--version"},
                                    QStringList{"--home", missing, "bill", "create", "-", "--version"}}) {
        QProcess p;
        p.start(m_program, args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("korvelta-cli " KV_VERSION "\n"));
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QString());
    }
    EXPECT_FALSE(QFile::exists(missing));
}
