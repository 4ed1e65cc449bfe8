// The built korvelta-cli run as a script would run it: a laid-out directory, master data,
// a purchase and a sale audited, the sale printed to PDF, the stock listed as CSV.

#include "db/schema/AccountSetFiles.h"

#include <QFile>
#include <QProcess>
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
        ASSERT_TRUE(home.isValid());
        program = qEnvironmentVariable("KV_APP_DIR") + QStringLiteral("/korvelta-cli");
        ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
        kv::db::schema::layoutAppDir(home.path(), qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/resources"));
    }

    QString write(const QString& name, const QByteArray& content)
    {
        QFile f(home.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }

    ProcessRun cli(QStringList args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVELTA_CONFIG_DIR"), home.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("KORVELTA_PASSWORD"));
        p.setProcessEnvironment(env);
        p.start(program, QStringList{QStringLiteral("--home"), home.path()} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    QString ok(const QStringList& args)
    {
        const ProcessRun r = cli(args);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        return r.out.trimmed();
    }

    QTemporaryDir home;
    QString program;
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

    const QString pdf = home.filePath(QStringLiteral("sale.pdf"));
    EXPECT_EQ(ok({"print", sale, "--out", pdf}), pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    // Printed again to the same file, or with a layout that is not the kind's, nothing is written.
    const ProcessRun again = cli({"print", sale, "--out", pdf});
    EXPECT_EQ(again.code, 3);
    EXPECT_TRUE(again.err.contains(QStringLiteral("输出文件已存在"))) << again.err.toStdString();
    const ProcessRun elsewhere = cli({"print", sale, "--out", home.filePath(QStringLiteral("x.pdf")), "--entry", "../../Reports/采购进货"});
    EXPECT_NE(elsewhere.code, 0);
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("x.pdf"))));
    // The receivables by age, printed by the program itself (it lays pages out with fonts).
    const QString aged = home.filePath(QStringLiteral("aged.pdf"));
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
    EXPECT_EQ(bad.err, home.filePath(QStringLiteral("bad.json:2: 字段 SpCode：商品不存在：S00002\n")));
    const ProcessRun nobody = cli({"--user", "nobody", "stock"});
    EXPECT_EQ(nobody.code, 3);
    EXPECT_EQ(nobody.err, QStringLiteral("此用户编码不存在。\n"));
    EXPECT_EQ(cli({"frobnicate"}).code, 2);
}

} // namespace
