/*
 * Checks a newly created account set on both engines. It covers each table's columns in their
 * defined order, the keys and header-to-line cascades that keep bills whole, and the seeded
 * administrator and rights. It also covers exact round trips of money, numbers, flags and dates,
 * an index behind bill-number prefix scans, the catalogue of sets with hashed passwords, and the
 * refusal of a second creation. Counts such as a single user hold only because each case starts
 * from the fixture's new set. A separate test covers which database names are accepted and how
 * identifiers are quoted.
 */
#include "DbFixture.h"
#include "app/MenuCatalog.h"
#include "common/PasswordHash.h"
#include "db/schema/Schema.h"
#include "db/schema/TableDef.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::db;
using namespace kv::db::schema;

namespace {

class SchemaTest : public kv::test::DbTest {
protected:
    // Reports whether the statement threw DbError, so a constraint refusal can be asserted without
    // ending the test.
    bool refused(const QString& sql, const Params& params = {})
    {
        try {
            db().exec(sql, params);
            return false;
        } catch (const DbError&) {
            return true;
        }
    }
};

// Line tables are those whose definition names a header table; the other tables leave header
// empty.
QList<const TableDef*> lineTables()
{
    QList<const TableDef*> out;
    for (const TableDef& t : accountSetTables()) {
        if (!t.header.isEmpty()) out << &t;
    }
    return out;
}

TEST_P(SchemaTest, EveryTableHasItsColumnsInOrder)
{
    for (const TableDef& t : accountSetTables()) {
        // WHERE 1=2 returns no rows but still gives the record of column names, which are compared
        // lowercased because the engines may report a different case.
        QSqlQuery q = db().cursor("SELECT * FROM " + t.name + " WHERE 1=2");
        const QSqlRecord rec = q.record();
        ASSERT_EQ(rec.count(), t.columns.size()) << t.name.toStdString();
        for (int i = 0; i < rec.count(); ++i)
            EXPECT_EQ(rec.fieldName(i).toLower(), t.columns[i].name.toLower()) << t.name.toStdString();
    }
    // Both spellings of the warehouse table reach the same table.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlCkInfo").toInt(), 0);
}

TEST_P(SchemaTest, DeletingAHeaderDeletesItsLinesAndLinesNeedTheirHeader)
{
    const QList<const TableDef*> tables = lineTables();
    // Fourteen line tables are expected, so adding or removing one in the table list must change
    // this count.
    ASSERT_EQ(tables.size(), 14);
    for (const TableDef* line : tables) {
        const QString h = line->header;
        SCOPED_TRACE(h.toStdString());
        db().exec("INSERT INTO " + h + "(BillCode) VALUES(:c)", {{"c", "XX.20150312-00001"}});
        db().exec("INSERT INTO " + h + "(BillCode) VALUES(:c)", {{"c", "XX.20150312-00002"}});
        // Line numbers need not be consecutive: 1, 2 and 5 are all accepted under the first bill.
        for (int sh : {1, 2, 5}) {
            db().exec("INSERT INTO " + line->name + "(BillCode, SH) VALUES(:c, :sh)", {{"c", "XX.20150312-00001"}, {"sh", sh}});
        }
        db().exec("INSERT INTO " + line->name + "(BillCode, SH) VALUES(:c, 1)", {{"c", "XX.20150312-00002"}});
        // A repeated (BillCode, SH) pair is refused, and so is a line whose header does not exist.
        EXPECT_TRUE(refused("INSERT INTO " + line->name + "(BillCode, SH) VALUES(:c, 2)", {{"c", "XX.20150312-00001"}}));
        EXPECT_TRUE(refused("INSERT INTO " + line->name + "(BillCode, SH) VALUES(:c, 1)", {{"c", "XX.missing"}}));

        // Deleting the first header removes one row and takes its three lines with it, leaving
        // only the second bill's single line.
        EXPECT_EQ(db().exec("DELETE FROM " + h + " WHERE BillCode=:c", {{"c", "XX.20150312-00001"}}), 1);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + line->name + " WHERE BillCode=:c", {{"c", "XX.20150312-00001"}}).toInt(), 0);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + line->name).toInt(), 1);
    }
}

TEST_P(SchemaTest, KeysRefuseDuplicates)
{
    for (const char* table : {"CKJH", "CKTH", "SXCH", "SXTH", "SPRK", "SPCK", "KCPD", "CKDB", "SXSK", "JHFK", "SRDJ",
                              "ZCDJ", "YSYFMoney", "ZlInitMoney"}) {
        const QString sql = QStringLiteral("INSERT INTO %1(BillCode) VALUES('JH.20150312-00001')").arg(table);
        db().exec(sql);
        EXPECT_TRUE(refused(sql)) << table;
    }
    // Stock is keyed by warehouse and goods together: the same goods in warehouses 1 and 2 is
    // accepted, a second row for warehouse 1 is not.
    db().exec("INSERT INTO StockInfo(StockID, SpCode, SpCount) VALUES(1, 'S00001', 1)");
    db().exec("INSERT INTO StockInfo(StockID, SpCode, SpCount) VALUES(2, 'S00001', 1)");
    EXPECT_TRUE(refused("INSERT INTO StockInfo(StockID, SpCode, SpCount) VALUES(1, 'S00001', 5)"));
    for (const auto& [table, column] : {std::pair{"ZlSpInfo", "SpCode"}, {"ZlCustom", "CusCode"}, {"ZlEmployee", "EmpCode"}}) {
        const QString sql = QStringLiteral("INSERT INTO %1(%2) VALUES('X00001')").arg(table, column);
        db().exec(sql);
        EXPECT_TRUE(refused(sql)) << table;
    }
    // The administrator's code cannot come back in another case.
    EXPECT_TRUE(refused("INSERT INTO ZlUserInfo(UserCode, UserName) VALUES('ADMIN', 'x')"));
    // A second opening balance for the same unit code is refused although its BillCode differs, so
    // the unit code is held unique on its own.
    db().exec("INSERT INTO ZlInitMoney(BillCode, UnitCode) VALUES('YS.20150312-00001', 'K00001')");
    EXPECT_TRUE(refused("INSERT INTO ZlInitMoney(BillCode, UnitCode) VALUES('YF.20150312-00001', 'K00001')"));
}

TEST_P(SchemaTest, SeedsTheAdministratorWithEveryRight)
{
    // A new set holds only the administrator, whose stored password is an argon2id hash of the
    // empty string.
    auto admin = db().firstRow("SELECT * FROM ZlUserInfo WHERE UserCode=:sCode", {{"sCode", "admin"}});
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->text("UserName"), QString("超级管理员"));
    EXPECT_EQ(admin->integer("UseState"), 1);
    EXPECT_TRUE(admin->text("UserPassWord").startsWith("$argon2id$"));
    EXPECT_TRUE(verifyPassword(admin->text("UserPassWord"), ""));
    EXPECT_FALSE(verifyPassword(admin->text("UserPassWord"), "admin"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlUserInfo").toInt(), 1);

    // The module tree is compared row by row with the menu catalogue in MainKey order, so keys,
    // parents, names and form flags must all match.
    const QList<admin::FunModuleRow> expected = admin::funModuleRows();
    const QList<Row> rows = db().rows("SELECT * FROM ZlFunModule ORDER BY MainKey");
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].integer("MainKey"), expected[i].mainKey);
        EXPECT_EQ(rows[i].integer("UpKey"), expected[i].upKey);
        EXPECT_EQ(rows[i].text("ModuleEnName"), expected[i].enName);
        EXPECT_EQ(rows[i].text("ModuleChName"), expected[i].chName);
        EXPECT_EQ(rows[i].integer("IfForm"), expected[i].ifForm);
    }
    // Every seeded right belongs to the administrator and is granted; the second count rules out
    // any other user or any CanPop other than 1.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlUserModule WHERE UserCode='admin' AND CanPop=1").toInt(), rows.size());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlUserModule WHERE CanPop<>1 OR UserCode<>'admin'").toInt(), 0);

    // The rights query of a guarded window finds its controls.
    const QList<Row> controls = db().rows(
        "select ModuleEnName,CanPop from ZlUserModule where UserCode='admin' AND UpKey IN (SELECT MainKey FROM "
        "ZlUserModule WHERE UserCode='admin' AND ModuleEnName='mmCKJH')");
    // The inner query finds the window's MainKey, and the rows whose UpKey is that key must be
    // exactly the controls the window guards.
    EXPECT_EQ(controls.size(), admin::guardedControls("mmCKJH").size());
    EXPECT_EQ(db().scalar("SELECT SchemaVersion FROM SysVersion").toInt(), schemaVersion());
}

TEST_P(SchemaTest, KeepsMoneyFloatsBooleansAndDatesExactly)
{
    const QDateTime input(QDate(2015, 3, 12), QTime(14, 5, 9));
    // The values sit at the edges of four-decimal money: the smallest negative amount, an
    // eight-digit amount, and a negative line total.
    db().exec("INSERT INTO ZlSpInfo(SpCode, SpName, ClassID, SpPrice, SpOutPrice, SpLow, InputDate) "
              "VALUES(:c, :n, 3, :p, :o, :low, :d)",
              {{"c", "S00001"}, {"n", "蓝色钢笔"}, {"p", QVariant::fromValue(*Currency::parse("12345.6789"))},
               {"o", QVariant::fromValue(*Currency::parse("-0.0001"))}, {"low", 2.5}, {"d", input}});
    db().exec("INSERT INTO CKJH(BillCode, dDate, IsSH, IsFp, BillMoney, NotGetMoney) VALUES(:c, :d, :sh, :fp, :m, :n)",
              {{"c", "JH.20150312-00001"}, {"d", QDate(2015, 3, 12)}, {"sh", true}, {"fp", false},
               {"m", QVariant::fromValue(*Currency::parse("99999999.9999"))}, {"n", QVariant::fromValue(Currency::fromInt(5))}});
    db().exec("INSERT INTO CKJH_2(BillCode, SH, SpCode, SpQty, SpPrice, JKPrice, SpMoney) VALUES(:c, 1, 'S00001', :q, :p, :p, :m)",
              {{"c", "JH.20150312-00001"}, {"q", -2.25}, {"p", QVariant::fromValue(*Currency::parse("0.3333"))},
               {"m", QVariant::fromValue(*Currency::parse("-0.7499"))}});

    auto sp = db().firstRow("SELECT * FROM ZlSpInfo WHERE SpCode='S00001'");
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->text("SpName"), QString("蓝色钢笔"));
    EXPECT_EQ(sp->money("SpPrice").toSqlText(), "12345.6789");
    EXPECT_EQ(sp->money("SpOutPrice").toSqlText(), "-0.0001");
    EXPECT_DOUBLE_EQ(sp->number("SpLow"), 2.5);
    EXPECT_DOUBLE_EQ(sp->number("SpHi"), 0.0);   // defaults keep limits and counts at 0
    // Money columns left out default to zero and read back with four decimals.
    EXPECT_EQ(sp->money("SpCosPrice").toSqlText(), "0.0000");
    EXPECT_EQ(sp->dateTime("InputDate"), input);

    auto bill = db().firstRow("SELECT * FROM CKJH WHERE IsSH=TRUE AND IsFp=FALSE AND IsOver=FALSE");
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->money("BillMoney").toSqlText(), "99999999.9999");
    EXPECT_EQ(bill->money("GetedMoney").toSqlText(), "0.0000");
    EXPECT_EQ(bill->date("dDate"), QDate(2015, 3, 12));
    // A date as the lower bound and end-of-day text as the upper bound still find the bill on both
    // engines.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CKJH WHERE dDate BETWEEN :f AND :t",
                          {{"f", QDate(2015, 3, 12)}, {"t", QStringLiteral("2015-03-12 23:59:59")}}).toInt(), 1);

    auto line = db().firstRow("SELECT * FROM CKJH_2");
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->number("SpQty"), -2.25);
    EXPECT_EQ(line->money("JK").toSqlText(), "1.0000"); // no discount unless one is given
    EXPECT_EQ(line->money("SpMoney").toSqlText(), "-0.7499");
    // -0.7499 times 3 is -2.2497; rounding to four places in SQL lets the result compare exactly
    // as a double.
    EXPECT_EQ(db().scalar("SELECT ROUND(SUM(SpMoney) * 3, 4) FROM CKJH_2").toString().toDouble(), -2.2497);

    auto initMoney = db().exec("INSERT INTO ZlInitMoney(BillCode, BillType) VALUES('YS.20150312-00001', 1)");
    EXPECT_EQ(initMoney, 1);
    EXPECT_TRUE(db().firstRow("SELECT * FROM ZlInitMoney WHERE IsSH=TRUE")); // opening balances count as audited
}

TEST_P(SchemaTest, BillCodePrefixScanUsesAnIndex)
{
    {
        // 28 days of 40 bills give 1120 rows, enough for an index range and a full scan to differ
        // in the plan, all committed in one transaction.
        Transaction tx(db());
        for (int day = 1; day <= 28; ++day) {
            for (int n = 1; n <= 40; ++n) {
                db().exec("INSERT INTO CKJH(BillCode, dDate) VALUES(:c, :d)",
                          {{"c", QStringLiteral("JH.201503%1-%2").arg(day, 2, 10, QLatin1Char('0')).arg(n, 5, 10, QLatin1Char('0'))},
                           {"d", QDate(2015, 3, day)}});
            }
        }
        tx.commit();
    }
    // ANALYZE refreshes the statistics so the planner accounts for the new rows before the plan is
    // read.
    db().exec("ANALYZE");
    const QString query = "SELECT MAX(BillCode) AS MAXNO FROM CKJH WHERE BillCode LIKE 'JH.20150312%'";
    // The engines use different EXPLAIN forms, so every column of every plan row is joined into
    // one string to search.
    const QString explain = db().isSqlite() ? "EXPLAIN QUERY PLAN " : "EXPLAIN ";
    QString plan;
    for (const Row& r : db().rows(explain + query)) {
        for (int i = 0; i < r.count(); ++i) plan += r.value(i).toString() + " ";
    }
    // The range of the day is searched in an index, not the whole table or key filtered.
    EXPECT_TRUE(plan.contains("Index", Qt::CaseInsensitive)) << plan.toStdString();
    // SQLite shows the LIKE prefix as a BillCode range and PostgreSQL as a lower bound on the
    // text; either shows the prefix is searched as a range.
    EXPECT_TRUE(db().isSqlite() ? plan.contains("BillCode>?") : plan.contains("(billcode >= 'JH.20150312'::text)"))
        << plan.toStdString();
    // The 40th bill of day 12 is the maximum, found both with a literal pattern and with a bound
    // parameter.
    EXPECT_EQ(db().scalar(query).toString(), "JH.20150312-00040");
    EXPECT_EQ(db().scalar("SELECT MAX(BillCode) FROM CKJH WHERE BillCode LIKE :p", {{"p", "JH.20150312%"}}).toString(),
              "JH.20150312-00040");
}

TEST_P(SchemaTest, CatalogueRegistersSetsWithAHashedPassword)
{
    // The catalogue table is dropped first so createCatalog starts without it.
    db().exec("DROP TABLE IF EXISTS MultiDBTable");
    createCatalog(db());
    // The name is stored trimmed, as the lookup by the bare name below shows, and an empty
    // password stores a hash of the default password.
    registerAccountSet(db(), " 默认账套 ", "", "说明", QDateTime(QDate(2015, 3, 12), QTime(8, 0, 0)));
    registerAccountSet(db(), "shop2", "secret", "");
    // Registering a name that already exists throws DbError.
    EXPECT_THROW(registerAccountSet(db(), "shop2", "", ""), DbError);
    auto row = db().firstRow("SELECT * FROM MultiDBTable WHERE DBName=:sName", {{"sName", "默认账套"}});
    ASSERT_TRUE(row);
    // The registration time is kept as text down to the second.
    EXPECT_EQ(row->text("DBData"), QString("2015-03-12 08:00:00"));
    EXPECT_TRUE(verifyPassword(row->text("DBPwd"), defaultAccountSetPassword()));
    EXPECT_EQ(row->text("DBNote"), QString("说明"));
    auto other = db().firstRow("SELECT DBPwd FROM MultiDBTable WHERE DBName='shop2'");
    EXPECT_TRUE(verifyPassword(other->text("DBPwd"), "secret"));
    // The stored value verifies against the password yet does not contain it.
    EXPECT_FALSE(other->text("DBPwd").contains("secret"));
}

TEST_P(SchemaTest, ASecondCreationFailsAndLeavesTheSetAsItWas)
{
    // A row added before the second attempt must survive that attempt's failure.
    db().exec("INSERT INTO ZlSpClass(ParentID, ClassName) VALUES(0, '文具')");
    EXPECT_THROW(createAccountSet(db()), DbError);
    // The failed creation leaves no transaction open, and the single administrator is still the
    // only user.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlSpClass").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlUserInfo").toInt(), 1);
    // Counters start at 1 and count up on both engines.
    db().exec("INSERT INTO ZlSpClass(ParentID, ClassName) VALUES(1, '钢笔')");
    // The counter was not reset by the failure: the earlier row took 1, so the new one gets 2.
    EXPECT_EQ(db().lastInsertId("ZlSpClass", "MainID"), 2);
}

TEST(DatabaseNames, AllowLettersDigitsUnderscoreAndCjkUpTo63Bytes)
{
    // Accepted names mix CJK, letters, digits and underscores; rejected ones are empty or hold
    // spaces, hyphens, quotes, dots or slashes.
    for (const char* ok : {"默认账套", "shop_2015", "A", "店铺一号"})
        EXPECT_TRUE(isValidDatabaseName(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"", "a b", "a-b", "x\"; DROP DATABASE y; --", "../data", "账套.db", "a'b"})
        EXPECT_FALSE(isValidDatabaseName(QString::fromUtf8(bad))) << bad;
    // The limit is 63 UTF-8 bytes: 63 ASCII letters pass and 64 fail.
    EXPECT_TRUE(isValidDatabaseName(QString(63, 'a')));
    EXPECT_FALSE(isValidDatabaseName(QString(64, 'a')));
    // This character takes three UTF-8 bytes, so 21 of them make 63 and pass, while 22 make 66 and
    // fail.
    EXPECT_TRUE(isValidDatabaseName(QString(21, QChar(0x8D26))));   // 63 bytes
    EXPECT_FALSE(isValidDatabaseName(QString(22, QChar(0x8D26))));
    // Quoting wraps the name in double quotes and doubles any quote inside it.
    EXPECT_EQ(quoteIdentifier("a\"b"), QString("\"a\"\"b\""));
}

// Runs every SchemaTest case once on each engine.
INSTANTIATE_ON_BOTH_ENGINES(SchemaTest);

} // namespace
