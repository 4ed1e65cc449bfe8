#include "ReminderCount.h"
#include "DbFixture.h"
#include "db/SqliteHandle.h"
#include "session/Tdm.h"
#include "db/schema/TableDef.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kv;

namespace {

class TdmServicesTest : public test::DbTest {
protected:
    void addCodes(const char* table, const char* column, std::initializer_list<const char*> codes)
    {
        for (const char* c : codes)
            db().exec(QStringLiteral("INSERT INTO %1(%2) VALUES(:c)").arg(table, column), {{"c", c}});
    }
    // What the engine did while fn ran: SQLite's virtual-machine steps, or the index
    // entries PostgreSQL read in the tables of this test's schema.
    struct Work {
        qint64 count = 0;
        bool engineSteps = false;
    };
    Work workOf(const std::function<void()>& fn)
    {
        if (sqlite3* h = db::sqliteHandle(db())) {
            qint64 steps = 0;
            sqlite3_progress_handler(h, 1, [](void* n) { ++*static_cast<qint64*>(n); return 0; }, &steps);
            fn();
            sqlite3_progress_handler(h, 0, nullptr, nullptr);
            return {steps, true};
        }
        const auto readSoFar = [&] {
            // Statistics reach the shared counters when the session goes idle after this.
            db().scalar("SELECT pg_stat_force_next_flush()");
            return db().scalar("SELECT COALESCE(SUM(idx_tup_read), 0) FROM pg_stat_user_indexes "
                               "WHERE schemaname = current_schema()").toLongLong();
        };
        const qint64 before = readSoFar();
        fn();
        return {readSoFar() - before, false};
    }
    void addStock(int ck, const char* code, QVariant count, const char* money = "0", const char* cosQty = "0")
    {
        db().exec("INSERT INTO StockInfo(StockID, SpCode, SpCount, SpMoney, SpCosQty) VALUES(:ck, :c, :n, :m, :q)",
                  {{"ck", ck}, {"c", code}, {"n", count}, {"m", QVariant::fromValue(*Currency::parse(money))},
                   {"q", QVariant::fromValue(*Currency::parse(cosQty))}});
    }
};

TEST_P(TdmServicesTest, AutoCodeFollowsTheHighestWellFormedCode)
{
    EXPECT_EQ(m_tdm->GetAutoCode("ZlSpInfo", "SpCode", "S"), "S00001");
    addCodes("ZlSpInfo", "SpCode", {"S00001", "S00009"});
    EXPECT_EQ(m_tdm->GetAutoCode("ZlSpInfo", "SpCode", "S"), "S00010");
    // Hand-typed codes of another shape are passed over instead of stopping the numbering.
    addCodes("ZlSpInfo", "SpCode", {"SX12", "S123456", "S0001", "s99999", "T00001", "S12345X", "S9999X"});
    EXPECT_EQ(m_tdm->GetAutoCode(" zlspinfo ", "spcode", " S "), "S00010");
    EXPECT_EQ(m_tdm->GetAutoCode("ZlCustom", "CusCode", "K"), "K00001");
    addCodes("ZlEmployee", "EmpCode", {"E00041"});
    EXPECT_EQ(m_tdm->GetAutoCode("ZlEmployee", "EmpCode", "E"), "E00042");
    for (auto args : {std::array<const char*, 3>{"", "SpCode", "S"}, {"ZlSpInfo", " ", "S"}, {"ZlSpInfo", "SpCode", ""}})
        EXPECT_EQ(m_tdm->GetAutoCode(args[0], args[1], args[2]), "");
}

// Five digits do not end the numbering: the code after S99999 is S100000, and the one
// after that is S100001, not S100000 again.
TEST_P(TdmServicesTest, AutoCodesGrowPastFiveDigits)
{
    struct Step { const char* added; const char* next; };
    const Step steps[] = {{"S99998", "S99999"}, {"S99999", "S100000"}, {"S100000", "S100001"},
                          {"S123456", "S123457"}, {"S999999", "S1000000"}};
    for (const Step& st : steps) {
        addCodes("ZlSpInfo", "SpCode", {st.added});
        EXPECT_EQ(m_tdm->GetAutoCode("ZlSpInfo", "SpCode", "S"), st.next) << st.added;
    }
}

// Each width is looked at only once the narrower one is used up, and then the highest code
// of exactly that width counts, whatever codes of other widths or shapes lie around it.
TEST_P(TdmServicesTest, AutoCodesAtTheEdgesOfEachWidth)
{
    struct Case { std::initializer_list<const char*> codes; const char* next; };
    const Case cases[] = {
        {{"K99999"}, "K100000"},
        {{"K99999", "K012345"}, "K012346"},                 // a six-digit code typed with a leading zero
        {{"K99999", "K100000", "K10000X", "K1000000X"}, "K100001"},
        {{"K12345", "K100000", "K999999"}, "K12346"},        // five digits not used up yet
        {{"K99999", "K999999"}, "K1000000"},
        {{"K99999", "K999999", "K1000000", "K12345678"}, "K1000001"},
        {{"K99999", "K99999X", "K9999999"}, "K100000"},      // no six-digit code at all
        {{"K00099", "K099999"}, "K00100"},
    };
    for (const Case& c : cases) {
        db().exec("DELETE FROM ZlCustom");
        for (const char* code : c.codes) addCodes("ZlCustom", "CusCode", {code});
        EXPECT_EQ(m_tdm->GetAutoCode("ZlCustom", "CusCode", "K"), c.next) << *c.codes.begin() << " .. " << c.codes.size();
    }
}

// Past S99999 every five-digit code sorts among the six-digit ones; the next code is still
// found by reading the index at the right place, not by passing over the five-digit codes.
TEST_P(TdmServicesTest, TheCodeAfterS99999ReadsNoFiveDigitCodes)
{
    const QString code = engine() == db::Engine::SQLite ? "printf('S%05d', i)" : "'S' || lpad(i::text, 5, '0')";
    db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
              "INSERT INTO ZlSpInfo(SpCode) SELECT " + code + " FROM n");
    addCodes("ZlSpInfo", "SpCode", {"S100000"});
    db().exec("ANALYZE ZlSpInfo");
    ASSERT_EQ(db().scalar("SELECT COUNT(*) FROM ZlSpInfo").toInt(), 100000);
    const Work work = workOf([&] { EXPECT_EQ(m_tdm->GetAutoCode("ZlSpInfo", "SpCode", "S"), "S100001"); });
    // Passing over the five-digit codes costs a step (SQLite) or an index entry
    // (PostgreSQL) for each of the 90,000 between S100000 and S99999.
    EXPECT_LT(work.count, work.engineSteps ? 2000 : 50) << (work.engineSteps ? "steps" : "index entries");
}

TEST_P(TdmServicesTest, BillCodeCountsPerPrefixAndDay)
{
    {
        app::ScopedClock clock(QDateTime(QDate(2015, 3, 12), QTime(9, 0)));
        EXPECT_EQ(m_tdm->GetBillCode("CKJH", "BillCode", "JH."), "JH.20150312-00001");
        addCodes("CKJH", "BillCode", {"JH.20150312-00001", "JH.20150311-00099", "JHX20150312-00007", "JH.20150312-0009"});
        EXPECT_EQ(m_tdm->GetBillCode("CKJH", "BillCode", "JH."), "JH.20150312-00002");
        // Two kinds in one table keep their own sequences; "_" in a prefix is no wildcard.
        addCodes("YSYFMoney", "BillCode", {"RS.20150312-00003"});
        EXPECT_EQ(m_tdm->GetBillCode("YSYFMoney", "BillCode", "RF."), "RF.20150312-00001");
        EXPECT_EQ(m_tdm->GetBillCode("YSYFMoney", "BillCode", "RS."), "RS.20150312-00004");
        EXPECT_EQ(m_tdm->GetBillCode("YSYFMoney", "BillCode", "R_."), "R_.20150312-00001");
        EXPECT_EQ(m_tdm->GetBillCode("CKJH", "BillCode", " "), "");
    }
    app::ScopedClock nextDay(QDateTime(QDate(2015, 3, 13), QTime(0, 0, 1)));
    EXPECT_EQ(m_tdm->GetBillCode("CKJH", "BillCode", "JH."), "JH.20150313-00001");
}

TEST_P(TdmServicesTest, NamesOutsideTheProgramsListsAreRefused)
{
    EXPECT_THROW(m_tdm->GetAutoCode("ZlSpInfo WHERE 1=1; --", "SpCode", "S"), db::DbError);
    EXPECT_THROW(m_tdm->GetAutoCode("ZlSpInfo", "SpName", "S"), db::DbError);
    EXPECT_THROW(m_tdm->GetBillCode("ZlSpInfo", "SpCode", "JH."), db::DbError);
    EXPECT_THROW(m_tdm->HaveValue("ZlSpInfo", "NoSuchColumn", "x"), db::DbError);
    EXPECT_THROW(m_tdm->HaveValue("sqlite_master", "name", "x"), db::DbError);
    EXPECT_EQ(m_tdm->GetZlClassCodeAndName("ZlSpInfo", 1), "");
}

TEST_P(TdmServicesTest, HaveValueComparesTheTrimmedValueAsAValue)
{
    addCodes("ZlSpInfo", "SpCode", {"S00001"});
    addCodes("CKJH", "BillCode", {"JH.20150312-00001"});
    EXPECT_TRUE(m_tdm->HaveValue(" ZlSpInfo ", " SpCode ", " S00001 "));
    EXPECT_TRUE(m_tdm->HaveValue("ckjh", "billcode", "JH.20150312-00001"));
    EXPECT_FALSE(m_tdm->HaveValue("ZlCKInfo", "CKName", "总仓"));
    EXPECT_FALSE(m_tdm->HaveValue("ZlSpInfo", "SpCode", "S00002"));
    EXPECT_FALSE(m_tdm->HaveValue("ZlSpInfo", "SpCode", "x' OR '1'='1"));
}

TEST_P(TdmServicesTest, StockCheckAndCostPrice)
{
    addStock(1, "S00001", QVariant::fromValue(Currency::fromInt(5)), "100", "3");
    addStock(1, "S00002", QVariant(), "50", "0");
    EXPECT_FALSE(m_tdm->CheckStock("S00009", 1, Currency::fromInt(1)));   // no stock row: no shortage
    EXPECT_FALSE(m_tdm->CheckStock("S00001", 2, Currency::fromInt(6)));
    EXPECT_TRUE(m_tdm->CheckStock(" S00001 ", 1, *Currency::parse("5.0001")));
    EXPECT_FALSE(m_tdm->CheckStock("S00001", 1, Currency::fromInt(5)));
    EXPECT_TRUE(m_tdm->CheckStock("S00002", 1, Currency::fromInt(1)));    // no quantity is nothing on hand

    EXPECT_EQ(m_tdm->GetCosPrice("S00001", 1).toSqlText(), "33.3333");
    EXPECT_TRUE(m_tdm->GetCosPrice("S00002", 1).isZero());
    EXPECT_TRUE(m_tdm->GetCosPrice("S00001", 2).isZero());
}

TEST_P(TdmServicesTest, WarehouseAndClassInTheIdNameForm)
{
    db().exec("INSERT INTO ZlCKInfo(CKName) VALUES('总仓 ')");
    db().exec("INSERT INTO ZlCKInfo(CKName) VALUES('门店')");
    db().exec("INSERT INTO ZlSpClass(ParentID, ClassName) VALUES(0, ' 饮料 ')");
    const int store = db().scalar("SELECT ID FROM ZlCKInfo WHERE CKName='门店'").toInt();
    EXPECT_EQ(m_tdm->GetCKInfo(store), QString::number(store) + ")门店");
    EXPECT_EQ(m_tdm->GetCKInfo(store + 100), "");
    EXPECT_EQ(m_tdm->GetDefaultCK(), "");
    m_tdm->settings.write("DefaultCK", "门店");
    EXPECT_EQ(m_tdm->GetDefaultCK(), QString::number(store) + ")门店");
    const int cls = db().scalar("SELECT MainID FROM ZlSpClass").toInt();
    EXPECT_EQ(m_tdm->GetZlClassCodeAndName("ZlSpClass", cls), QString::number(cls) + ")饮料");
    EXPECT_EQ(m_tdm->GetZlClassCodeAndName("ZlSpClass", cls + 1), "");
    EXPECT_EQ(m_tdm->GetZlClassCodeAndName("ZlCustomClass", 1), ""); // an error is nothing found
}

TEST_P(TdmServicesTest, SysTipCountsUnauditedAndUnsettledBills)
{
    const char* insert = "INSERT INTO %1(BillCode, IsSH, BillMoney, NotGetMoney, GetedMoney) VALUES(:c, :sh, :b, :n, :g)";
    auto bill = [&](const char* table, const char* code, bool sh, int b, int n, int g) {
        db().exec(QString(insert).arg(table), {{"c", code}, {"sh", sh},
                  {"b", QVariant::fromValue(Currency::fromInt(b))}, {"n", QVariant::fromValue(Currency::fromInt(n))},
                  {"g", QVariant::fromValue(Currency::fromInt(g))}});
    };
    bill("SXCH", "SX.1", false, 100, 0, 0);   // unaudited, open
    bill("SXCH", "SX.2", true, 100, 5, 95);   // settled after its discount
    bill("SXCH", "SX.3", true, 100, 5, 50);   // open
    bill("CKJH", "JH.1", false, 10, 0, 10);
    db().exec("INSERT INTO JHFK(BillCode, IsSH) VALUES('FK.1', :sh)", {{"sh", false}});
    bills::GetSysTip(*m_tdm);
    const auto tip = [&](const char* caption) { return test::reminderCount(*m_tdm, caption); };
    EXPECT_EQ(tip("待审核销售单"), 1);
    EXPECT_EQ(tip("待结算销售单"), 2);
    EXPECT_EQ(tip("待审核采购单"), 1);
    EXPECT_EQ(tip("待结算采购单"), 0);
    EXPECT_EQ(tip("待审核付款单"), 1);
    EXPECT_EQ(tip("待审核收款单"), 0);

    EXPECT_EQ(db().scalar(db().isSqlite() ? "SELECT COUNT(*) FROM sqlite_master WHERE name='ix_sxch_unsettled'"
                                          : "SELECT COUNT(*) FROM pg_indexes WHERE indexname='ix_sxch_unsettled'")
                  .toInt(),
              1);
    // The count reads the index of the open bills, not the table of every bill.
    if (db().isSqlite()) {
        const QString plan = db().rows("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM SXCH WHERE " + db::schema::kUnsettled)
                                 .value(0).text("detail");
        EXPECT_TRUE(plan.contains("ix_sxch_unsettled")) << plan.toStdString();
    }
}

TEST_P(TdmServicesTest, StockWarningIgnoresLimitsOfZero)
{
    const char* goods = "INSERT INTO ZlSpInfo(SpCode, SpName, SpLow, SpHi) VALUES(:c, :c, :lo, :hi)";
    for (auto [code, lo, hi] : {std::tuple{"S1", 10.0, 0.0}, {"S2", 0.0, 0.0}, {"S3", 0.0, 10.0}, {"S4", 1.0, 100.0}})
        db().exec(goods, {{"c", code}, {"lo", lo}, {"hi", hi}});
    addStock(1, "S1", QVariant::fromValue(Currency::fromInt(5)));
    addStock(1, "S2", QVariant::fromValue(Currency::fromInt(-3)));
    addStock(2, "S3", QVariant::fromValue(Currency::fromInt(20)));
    addStock(1, "S4", QVariant::fromValue(Currency::fromInt(5)));
    addStock(1, "S9", QVariant::fromValue(Currency::fromInt(-1)));    // no goods row
    QList<db::Row> rows;
    EXPECT_TRUE(m_tdm->IfShowStockWarning(&rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text("SpCode"), "S1");
    EXPECT_EQ(rows[1].text("SpCode"), "S3");
    EXPECT_EQ(rows[1].integer("StockID"), 2);
    db().exec("DELETE FROM StockInfo WHERE SpCode IN ('S1', 'S3')");
    EXPECT_FALSE(m_tdm->IfShowStockWarning());
}

TEST_P(TdmServicesTest, CalculatedColumnsAndInputMethod)
{
    const auto r = Tdm::CaleField(Currency::fromInt(100), Currency::fromInt(5), Currency::fromInt(95));
    EXPECT_EQ(r.YMoney, Currency::fromInt(95));
    EXPECT_TRUE(r.NoPay.isZero());
    EXPECT_EQ(m_tdm->GetIME(), "");
    m_tdm->settings.write("IME", " fcitx ");
    EXPECT_EQ(m_tdm->GetIME(), "fcitx");
}

INSTANTIATE_ON_BOTH_ENGINES(TdmServicesTest);

} // namespace
