// Goods in cases, packs and bottles through the command line on both engines: units on the
// goods record, bill lines in any unit, stock and reports in bottles.

#include "CliRun.h"
#include "DbFixture.h"
#include "app/AppContext.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

class GoodsUnitsCommandTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        // These three units are written straight into ZlDW because a unit's name must already be
        // in the unit list: the refusal case with 盒 below depends on 盒 being absent from it.
        for (const char* unit : {"瓶", "包", "箱"})
            db().exec(QStringLiteral("INSERT INTO ZlDW (DWName) VALUES (:s)"), {{QStringLiteral("s"), QString::fromUtf8(unit)}});
        ok({"classes", "add", "goods", "饮料"});
        ok({"classes", "add", "partners", "客户"});
        ok({"classes", "add", "employees", "业务部"});
        // IsDefault makes this the warehouse that bills without a warehouse of their own use, so
        // the bills below name none.
        ok({"warehouses", "add", file("w.json", R"({"CKName":"一号仓库","CKMan":"赵六","CKLinkMan":"赵六","CKPhone":"1","CKAddr":"杭州","IsDefault":1})")});
        ok({"employees", "add", file("e.json", R"({"EmpName":"王小明","ClassName":"业务部","IsDefault":"1"})")});
        ok({"partners", "add", file("p.json", R"([{"CusName":"杭州娃哈哈","ClassName":"客户"},{"CusName":"光明超市","ClassName":"客户"}])")});
        // The goods is counted in bottles. The case of 24 has its own barcode and prices; the pack
        // of 6 has only a barcode, so its prices come from the bottle's (the sale below prices a
        // pack at 6 × 3 = 18). The tests refer to this goods as S00001 and to the two partners as
        // K00001 and K00002.
        ok({"goods", "add", file("g.json", R"({"SpName":"矿泉水","SpDw":"瓶","SpPrice":"2","SpOutPrice":"3","ClassName":"饮料","SpSN":"6900000000017",
"Units":[{"Name":"箱","Rate":24,"Barcode":"6900000000024","SpPrice":"48","SpOutPrice":"66"},{"Name":"包","Rate":6,"Barcode":"6900000000031"}]})")});
    }

    QString file(const QString& name, const QByteArray& content) { return test::writeInputFile(m_dir.path(), name, content); }
    CliResult run(const QStringList& args, const QByteArray& in = {}) { return runCliWith(m_tdm.get(), args, in); }
    // Runs a command, expects exit code 0, and on failure reports the arguments with stderr;
    // returns stdout so callers can parse it.
    QString ok(const QStringList& args, const QByteArray& in = {})
    {
        const CliResult r = run(args, in);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        return r.out;
    }
    QJsonObject json(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

    // The clock is fixed at 2026-03-12, so the first purchase and sale codes are exactly
    // JH.20260312-00001 and SX.20260312-00001.
    app::ScopedClock m_clock{QDateTime(QDate(2026, 3, 12), QTime(9, 30, 0))};
};

// 3 cases bought at 48.00 a case, 1 case, 5 packs and 3 bottles sold: 15 bottles are left,
// "2包3瓶", at a cost price of 2.00 a bottle.
TEST_P(GoodsUnitsCommandTest, TheWorkedExample)
{
    const QJsonArray units = json(ok({"goods", "show", "S00001"}))[QStringLiteral("Units")].toArray();
    ASSERT_EQ(units.size(), 2);
    EXPECT_EQ(units[0].toObject()[QStringLiteral("Name")].toString(), QStringLiteral("箱"));
    EXPECT_EQ(units[0].toObject()[QStringLiteral("Rate")].toInt(), 24);
    EXPECT_EQ(units[1].toObject()[QStringLiteral("Barcode")].toString(), QStringLiteral("6900000000031"));

    // `-` reads the bills from stdin, one JSON object per line. The third sale line gives no Unit,
    // so it is in the base unit 瓶. With --audit both bills post stock, and their codes are printed
    // one per line.
    EXPECT_EQ(ok({"bill", "create", "-", "--audit"},
                 R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","Unit":"箱","SpQty":3}]}
{"kind":"SXCH","UnitCode":"K00002","lines":[{"SpCode":"S00001","Unit":"箱","SpQty":1},{"SpCode":"S00001","Unit":"包","SpQty":5},{"SpCode":"S00001","SpQty":3}]})"),
              QStringLiteral("JH.20260312-00001\nSX.20260312-00001\n"));

    const QJsonObject purchase = json(ok({"bill", "show", "JH.20260312-00001"}));
    // 3 cases at 48.00 come to 144.00, and 3 × 24 gives 72 bottles. BillQty, BaseQty and SpQty are
    // all counted in bottles, while UnitQty keeps the 3 cases.
    EXPECT_EQ(purchase[QStringLiteral("BillMoney")].toDouble(), 144.0);
    EXPECT_EQ(purchase[QStringLiteral("BillQty")].toDouble(), 72.0);
    const QJsonObject caseLine = purchase[QStringLiteral("lines")].toArray()[0].toObject();
    EXPECT_EQ(caseLine[QStringLiteral("Unit")].toString(), QStringLiteral("箱"));
    EXPECT_EQ(caseLine[QStringLiteral("UnitRate")].toInt(), 24);
    EXPECT_EQ(caseLine[QStringLiteral("UnitQty")].toDouble(), 3.0);
    EXPECT_EQ(caseLine[QStringLiteral("UnitPrice")].toDouble(), 48.0);
    EXPECT_EQ(caseLine[QStringLiteral("BaseQty")].toDouble(), 72.0);
    EXPECT_EQ(caseLine[QStringLiteral("SpQty")].toDouble(), 72.0);
    EXPECT_EQ(caseLine[QStringLiteral("SpDw")].toString(), QStringLiteral("瓶"));

    // The sale: a case at its own price, packs at 6 × the bottle's, bottles at their own.
    const QJsonArray sold = json(ok({"bill", "show", "SX.20260312-00001"}))[QStringLiteral("lines")].toArray();
    ASSERT_EQ(sold.size(), 3);
    // The case line takes the case's own out price, 66.
    EXPECT_EQ(sold[0].toObject()[QStringLiteral("UnitPrice")].toDouble(), 66.0);
    // The pack has no price of its own, so it is 6 × the bottle's 3.00 = 18.00; 5 packs are 5 × 6
    // = 30 bottles.
    EXPECT_EQ(sold[1].toObject()[QStringLiteral("UnitPrice")].toDouble(), 18.0);
    EXPECT_EQ(sold[1].toObject()[QStringLiteral("BaseQty")].toDouble(), 30.0);
    EXPECT_EQ(sold[2].toObject()[QStringLiteral("Unit")].toString(), QStringLiteral("瓶"));
    EXPECT_EQ(sold[2].toObject()[QStringLiteral("BaseQty")].toDouble(), 3.0);

    const QJsonObject stock = QJsonDocument::fromJson(ok({"stock", "--format", "json"}).toUtf8()).array()[0].toObject();
    // 72 − (24 + 30 + 3) = 15 bottles remain, at 144 / 72 = 2.00 each. 15 is less than a case of
    // 24, so it is shown as 2 packs (12) and 3 bottles.
    EXPECT_EQ(stock[QStringLiteral("SpCount")].toDouble(), 15.0);
    EXPECT_EQ(stock[QStringLiteral("CosPrice")].toDouble(), 2.0);
    EXPECT_EQ(stock[QStringLiteral("UnitQty")].toString(), QStringLiteral("2包3瓶"));

    // The goods' in-out report counts bottles.
    const QString inOut = ok({"report", "TfrmInOutSum", "--format", "json"});
    // 72 bottles came in and 24 + 30 + 3 = 57 went out.
    EXPECT_TRUE(inOut.contains(QStringLiteral("72"))) << inOut.toStdString();
    EXPECT_TRUE(inOut.contains(QStringLiteral("57"))) << inOut.toStdString();

    // Printed as the stock view prints it: the units form, the bottles mixed beside the 15.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QDir(m_dir.path()).mkpath(QStringLiteral("Reports"));
        // The stock report templates are copied from the source tree named by KV_SOURCE_DIR into
        // the test's own Reports folder.
        for (const QString name : {QStringLiteral("库存报表.kvr"), QStringLiteral("库存报表（多单位）.kvr")})
            ASSERT_TRUE(QFile::copy(qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/resources/Reports/") + name,
                                    m_dir.filePath(QStringLiteral("Reports/") + name)));
        const QString pdf = m_dir.filePath(QStringLiteral("stock.pdf"));
        ok({"stock", "--out", pdf});
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        const QString printed = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(printed.contains(QStringLiteral("箱/包/瓶")) && printed.contains(QStringLiteral("2包3瓶"))) << printed.toStdString();
        // The second print to the same path exits with code 3 and leaves the first file as it was.
        EXPECT_EQ(run({"stock", "--out", pdf}).code, 3); // an existing file is never overwritten
    }

    // Stock and rebuilds agree: nothing to mend.
    EXPECT_TRUE(ok({"stock", "rebuild", "--cost"}).contains(QStringLiteral("0"))) ;
}

TEST_P(GoodsUnitsCommandTest, RefusalsNameTheRecordAndTheBill)
{
    struct Case {
        const char* units;
        const char* says;
    };
    // Each case pairs a Units list that must be refused with a fragment of the message that must
    // name the cause. It covers: a fractional rate, a rate of 1, a unit not in the list, the base
    // unit itself, a duplicate name, and a barcode already used by a goods, by this goods, or by
    // another goods' unit.
    const Case cases[] = {
        {R"([{"Name":"包","Rate":"6.5"}])", "整数倍"},
        {R"([{"Name":"包","Rate":1}])", "大于 1"},
        {R"([{"Name":"盒","Rate":6}])", "不在计量单位列表中"},
        {R"([{"Name":"瓶","Rate":6}])", "不能与计量单位相同"},
        {R"([{"Name":"包","Rate":6},{"Name":"包","Rate":12}])", "重复"},
        {R"([{"Name":"包","Rate":6,"Barcode":"6900000000017"}])", "已被商品 S00001使用"},
        {R"([{"Name":"包","Rate":6,"Barcode":"123"},{"Name":"箱","Rate":24,"Barcode":"123"}])", "已被本商品使用"},
        {R"([{"Name":"包","Rate":6,"Barcode":"6900000000024"}])", "商品 S00001 的单位“箱”"},
    };
    for (const Case& c : cases) {
        // Every attempt adds a new goods 可乐 that differs only in its Units.
        const QByteArray record = QByteArray(R"({"SpName":"可乐","SpDw":"瓶","SpPrice":"2","SpOutPrice":"3","ClassName":"饮料","Units":)") + c.units + "}";
        const CliResult r = run({"goods", "add", file("bad.json", record)});
        EXPECT_EQ(r.code, 3) << c.units;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.units << ": " << r.err.toStdString();
    }
    // Only S00001 is left, so none of the refused records was partly saved.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo")).toInt(), 1);

    // A goods' own barcode may not be another goods' unit's.
    const CliResult taken = run({"goods", "add", file("sn.json", R"({"SpName":"可乐","SpDw":"瓶","SpPrice":"2","SpOutPrice":"3","ClassName":"饮料","SpSN":"6900000000031"})")});
    EXPECT_EQ(taken.code, 3);
    EXPECT_TRUE(taken.err.contains(QStringLiteral("商品 S00001 的单位“包”"))) << taken.err.toStdString();

    // A unit the goods do not have.
    const CliResult noUnit = run({"bill", "create", "-"}, R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","Unit":"盒","SpQty":1}]})");
    EXPECT_EQ(noUnit.code, 3);
    EXPECT_TRUE(noUnit.err.contains(QStringLiteral("没有单位“盒”"))) << noUnit.err.toStdString();

    // Once a bill uses the case, its rate stays and it stays; the pack may still go.
    EXPECT_EQ(ok({"bill", "create", "-"}, R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","Unit":"箱","SpQty":1}]})"),
              QStringLiteral("JH.20260312-00001\n"));
    // Both changing the case's rate from 24 to 12 and dropping every unit are refused while the
    // bill uses 箱.
    for (const char* units : {R"([{"Name":"箱","Rate":12}])", "[]"}) {
        const CliResult r = run({"goods", "update", file("u.json", QByteArray(R"({"SpCode":"S00001","Units":)") + units + "}")});
        EXPECT_EQ(r.code, 3) << units;
        EXPECT_TRUE(r.err.contains(QStringLiteral("单位“箱”已在单据 JH.20260312-00001 中使用"))) << r.err.toStdString();
    }
    // Keeping 箱 at rate 24 while changing its price and dropping 包 is allowed, leaving one unit.
    ok({"goods", "update", file("u.json", R"({"SpCode":"S00001","Units":[{"Name":"箱","Rate":24,"SpPrice":"47"}]})")});
    EXPECT_EQ(json(ok({"goods", "show", "S00001"}))[QStringLiteral("Units")].toArray().size(), 1);
    // Deleting the bill frees the unit.
    ok({"bill", "delete", "JH.20260312-00001"});
    // Once the bill is deleted, an empty list removes the last unit row from ZlSpUnit.
    ok({"goods", "update", file("u.json", R"({"SpCode":"S00001","Units":[]})")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZlSpUnit")).toInt(), 0);
}

// A label names the unit whose barcode it prints; a unit without a barcode has none.
TEST_P(GoodsUnitsCommandTest, LabelsOfAUnitNeedItsBarcode)
{
    // 包 now has no barcode, while 箱 keeps one.
    ok({"goods", "update", file("u.json", R"({"SpCode":"S00001","Units":[{"Name":"箱","Rate":24,"Barcode":"6900000000024"},{"Name":"包","Rate":6}]})")});
    // `S00001/包` picks the pack unit of the goods for the label.
    const CliResult r = run({"labels", "print", "S00001/包", "--out", m_dir.path() + "/l.pdf"});
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("没有带条码的单位“包”"))) << r.err.toStdString();
}

INSTANTIATE_ON_BOTH_ENGINES(GoodsUnitsCommandTest);

} // namespace
