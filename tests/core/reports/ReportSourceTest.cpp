#include "DbFixture.h"
#include "reports/ReportSource.h"
#include "reports/ReportValue.h"

using namespace kv::reports;

namespace {

// Only the columns the purchase-in print reads, so the test does not depend on the
// whole account-set schema.
class ReportSourceTest : public kv::test::EmptyDbTest {
protected:
    void SetUp() override
    {
        EmptyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const kv::db::Dialect& d = db().dialect();
        db().execScript(QStringLiteral(
            "CREATE TABLE ZlCKInfo (ID INTEGER PRIMARY KEY, CKName %1);"
            "CREATE TABLE ZlSpInfo (SpCode %1 PRIMARY KEY, SpSN %1, SpPinPai %1);"
            "CREATE TABLE CKJH (BillCode %1 PRIMARY KEY, dDate %2, JhMan %1, TheUnit %1, BillMoney %3, CKid INTEGER);"
            "CREATE TABLE CKJH_2 (BillCode %1, SH INTEGER, SpCode %1, SpName %1, SpColor %1, SpKg %1, SpDw %1, SpQty %4, "
            "SpPrice %3, JK %3, JKPrice %3, SpMoney %3, SpNote %1)")
                                .arg(d.text(255), d.dateTime(), d.money(), d.floating()));
        db().exec(QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName) VALUES (1, :n)"), {{QStringLiteral("n"), QStringLiteral("一号仓")}});
        db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpSN, SpPinPai) VALUES ('S00001', '6901234567892', '牌A'), ('S00002', '', '')"));
        db().exec(QStringLiteral("INSERT INTO CKJH (BillCode, dDate, JhMan, TheUnit, BillMoney, CKid) VALUES (:c, :d, '张三', '华南五金', 17.5, 1)"),
                  {{QStringLiteral("c"), QStringLiteral("JH.20240105-00001")}, {QStringLiteral("d"), QDate(2024, 1, 5).startOfDay()}});
        // Inserted out of line order: the print follows SH.
        for (const auto& [sh, code, qty, money] : {std::tuple{2, "S00002", "1.5", "5"}, std::tuple{1, "S00001", "3", "12.5"}})
            db().exec(QStringLiteral("INSERT INTO CKJH_2 (BillCode, SH, SpCode, SpName, SpQty, SpPrice, JK, JKPrice, SpMoney) "
                                     "VALUES ('JH.20240105-00001', :sh, :code, :name, :qty, 2, 1, 2, :money)"),
                      {{QStringLiteral("sh"), sh}, {QStringLiteral("code"), QLatin1String(code)},
                       {QStringLiteral("name"), QStringLiteral("商品") + QLatin1String(code)},
                       {QStringLiteral("qty"), QString::fromLatin1(qty).toDouble()},
                       {QStringLiteral("money"), QVariant::fromValue(*kv::Currency::parse(QLatin1String(money)))}});
    }
};

TEST_P(ReportSourceTest, BillHeaderAndLinesAsTheTemplatesNameThem)
{
    const ReportData d = billReportData(*tdm, kv::btCKJH, QStringLiteral(" JH.20240105-00001 "));
    ASSERT_EQ(d.master.rowCount(), 1);
    auto master = [&](const char* col) { return d.master.value(0, d.master.columnIndex(QString::fromUtf8(col))); };
    EXPECT_EQ(displayText(master("单据编号")), QStringLiteral("JH.20240105-00001"));
    EXPECT_EQ(displayText(master("供应商")), QStringLiteral("华南五金"));
    EXPECT_EQ(displayText(master("仓库")), QStringLiteral("一号仓"));
    EXPECT_EQ(displayText(master("dDate")), QStringLiteral("2024-01-05"));
    EXPECT_EQ(displayText(master("BillMoney"), QStringLiteral("0.00")), QStringLiteral("17.50"));

    ASSERT_EQ(d.detail.rowCount(), 2);
    auto line = [&](int r, const char* col) { return displayText(d.detail.value(r, d.detail.columnIndex(QString::fromUtf8(col)))); };
    EXPECT_EQ(line(0, "序号"), QStringLiteral("1"));
    EXPECT_EQ(line(0, "商品编码"), QStringLiteral("S00001"));
    EXPECT_EQ(line(0, "条码"), QStringLiteral("6901234567892"));
    EXPECT_EQ(line(0, "数量"), QStringLiteral("3"));
    EXPECT_EQ(line(1, "数量"), QStringLiteral("1.5"));
    EXPECT_EQ(displayText(d.detail.value(0, d.detail.columnIndex(QStringLiteral("金额"))), QStringLiteral("0.00")), QStringLiteral("12.50"));
    EXPECT_EQ(d.variables.value(QStringLiteral("SumRow")).value<kv::Currency>(), kv::Currency::fromInt(10));
    EXPECT_EQ(d.namedFormats.value(QStringLiteral("MoneySet")), QStringLiteral("0.00"));
}

TEST_P(ReportSourceTest, UnknownBillGivesEmptySets)
{
    const ReportData d = billReportData(*tdm, kv::btCKJH, QStringLiteral("JH.nothing"));
    EXPECT_EQ(d.master.rowCount(), 0);
    EXPECT_EQ(d.detail.rowCount(), 0);
    EXPECT_GE(d.detail.columnIndex(QStringLiteral("金额")), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(ReportSourceTest);

TEST(BillTypes, TemplatesAndEntries)
{
    EXPECT_EQ(templateEntries(kv::btSXCH), QStringList({"销售出货", "销售出货单二", "销售出货单三"}));
    EXPECT_EQ(templateEntries(kv::btCKJH), QStringList({"报表模版"}));
    EXPECT_EQ(templatePath(QStringLiteral("/app/"), kv::btSXCH, QStringLiteral(" 销售出货单二 ")), QStringLiteral("/app/Reports/销售出货单二.kvr"));
    EXPECT_EQ(templatePath(QStringLiteral("/app/"), kv::btCKJH, QStringLiteral("报表模版")), QStringLiteral("/app/Reports/采购进货.kvr"));
    EXPECT_EQ(templatePath(QStringLiteral("/app/"), kv::btCKFK), QStringLiteral("/app/Reports/付款单.kvr"));
    EXPECT_EQ(headerTable(kv::btCKFK), QStringLiteral("JHFK"));
    int bills = 0;
    for (int t = 0; t < kv::btCount; ++t) {
        if (!isBillKind(kv::TBillType(t))) continue;
        ++bills;
        EXPECT_TRUE(lineQuery(kv::TBillType(t)).contains(QStringLiteral(":sCode"))) << billTypeName(kv::TBillType(t)).toStdString();
    }
    EXPECT_EQ(bills, 12);
}

} // namespace
