#include "DbFixture.h"
#include "bills/BillKind.h"
#include "bills/BillSearch.h"
#include "db/schema/TextIndexes.h"
#include "grid/SearchCondition.h"
#include "masterdata/Employees.h"
#include "masterdata/Goods.h"
#include "masterdata/Partners.h"
#include "masterdata/Selection.h"
#include "warehouse/StockView.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::db;

namespace {

// Goods whose texts try case, wildcards, quotes, Chinese and short runs.
const QList<QStringList> kGoods = {
    // SpCode, SpName, SpKg, SpColor, IMCode, SpSN, SpPinPai
    {"S00001", "红富士苹果", "一级 80mm", "红", "HFSPG", "6901234500011", "红富士"},
    {"S00002", "Apple Juice 1L", "12瓶/箱", "", "AJ", "AJ-1L_12", "Apple"},
    {"S00003", "apple pie", "100%纯", "黄", "APP", "", ""},
    {"S00004", "螺丝 M3_10", "50_pcs", "银", "LS", "M3_10%", "M3"},
    {"S00005", "Say \"hi\" 贺卡", "A5", "粉红", "SHHK", "\"5\"", "\"hi\""},
    {"S00006", "苹果汁", "", "", "", "690123", "果园"},
};

// Keys of one, two and three or more characters; with the wildcards of LIKE; with quotes.
const QStringList kKeys = {"苹", "苹果", "红富士", "富士苹果", "apple", "APPLE", "pLe j", "a", "ap", "100%", "%纯",
                           "3_1", "M3_10", "_pc", "\"hi\"", "\"", "hi\" 贺", "S0000", "s00004", "Ju_ce", "无此商品", "果汁",
                           "红", "粉红", "HFS", "%", "__", "a%e"};

QStringList codes(Database& db, const QString& where, const Params& params)
{
    QStringList out;
    for (const Row& r : db.rows("SELECT SpCode FROM (SELECT * FROM ZlSpInfo) q WHERE " + where + " ORDER BY SpCode", params))
        out << r.text("SpCode");
    return out;
}

// What the goods dialog found before the index: any column LIKE (ILIKE) the key.
QStringList byLike(Database& db, const QString& key)
{
    QStringList parts;
    for (const char* c : {"SpCode", "SpName", "SpKg", "SpSN", "IMCode", "SpPinPai", "SpColor"})
        parts << QString::fromLatin1(c) + " " + db.dialect().ilike() + " :k";
    return codes(db, "SpState = '启用' AND (" + parts.join(" OR ") + ")", {{"k", "%" + key + "%"}});
}

QStringList bySearch(Database& db, const QString& key)
{
    const masterdata::Condition c = masterdata::goodsSearch(key, db.dialect());
    return codes(db, c.sql, c.params);
}

class TextIndexTest : public kv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const QStringList& g : kGoods)
            db().exec("INSERT INTO ZlSpInfo(SpCode, SpName, SpKg, SpColor, IMCode, SpSN, SpPinPai, SpState) "
                      "VALUES(:c, :n, :k, :col, :im, :sn, :pp, '启用')",
                      {{"c", g[0]}, {"n", g[1]}, {"k", g[2]}, {"col", g[3]}, {"im", g[4]}, {"sn", g[5]}, {"pp", g[6]}});
    }

    void expectSameAsLike()
    {
        for (const QString& key : kKeys) EXPECT_EQ(bySearch(db(), key), byLike(db(), key)) << key.toStdString();
    }
};

TEST_P(TextIndexTest, KeywordSearchFindsWhatLikeFinds)
{
    expectSameAsLike();
    // The index follows every change of the rows.
    db().exec("UPDATE ZlSpInfo SET SpName = '青苹果 APPLE' WHERE SpCode = 'S00004'");
    db().exec("UPDATE ZlSpInfo SET SpKg = NULL, SpColor = '红' WHERE SpCode = 'S00002'");
    db().exec("DELETE FROM ZlSpInfo WHERE SpCode = 'S00001'");
    db().exec("INSERT INTO ZlSpInfo(SpCode, SpName, SpState) VALUES('S00007', '富士苹果 (礼盒)', '启用')");
    expectSameAsLike();
    EXPECT_EQ(bySearch(db(), "富士苹果"), QStringList{"S00007"});
}

TEST_P(TextIndexTest, SetWithoutIndexGetsItBuiltFromItsRows)
{
    if (engine() == Engine::SQLite) {
        for (const char* t : {"_ai", "_ad", "_au"}) db().exec(QStringLiteral("DROP TRIGGER ZlSpInfo_Trgm%1").arg(QLatin1String(t)));
        db().exec("DROP TABLE ZlSpInfo_Trgm");
    } else {
        db().exec("DROP INDEX zlspinfo_trgm");
    }
    db().exec("UPDATE ZlSpInfo SET SpName = '旧账套里的苹果' WHERE SpCode = 'S00003'");
    schema::ensureTextIndexes(db());
    expectSameAsLike();
    EXPECT_EQ(bySearch(db(), "账套里"), QStringList{"S00003"});
    if (engine() == Engine::PostgreSQL) {
        EXPECT_TRUE(db().exists("SELECT 1 FROM pg_indexes WHERE indexname = 'zlspinfo_trgm'"));
    }
}

TEST_P(TextIndexTest, GoodsIndexOnServerTakesRowsWhenWritten)
{
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "a GIN index of the server";
    const QString options = "SELECT COALESCE(array_to_string(reloptions, ','), '') FROM pg_class WHERE relname = 'zlspinfo_trgm'";
    EXPECT_EQ(db().scalar(options).toString(), "fastupdate=off");
    // An index made before keeps rows in its pending list until it is set to take them at once.
    const QString definition = db().scalar("SELECT indexdef FROM pg_indexes WHERE indexname = 'zlspinfo_trgm'").toString();
    db().exec("DROP INDEX zlspinfo_trgm");
    db().exec(QString(definition).remove(" WITH (fastupdate=off)"));
    ASSERT_EQ(db().scalar(options).toString(), "");
    db().exec("INSERT INTO ZlSpInfo(SpCode, SpName, SpState) VALUES('S00008', '待入索引的苹果', '启用')");
    schema::ensureTextIndexes(db());
    EXPECT_EQ(db().scalar(options).toString(), "fastupdate=off");
    expectSameAsLike();
    EXPECT_EQ(bySearch(db(), "待入索引"), QStringList{"S00008"});
}

TEST_P(TextIndexTest, SearchReadsTheIndexOnlyForRunsOfThree)
{
    const QString index = engine() == Engine::SQLite ? "ZlSpInfo_Trgm" : "COALESCE(";
    const struct {
        const char* key;
        bool indexed;
    } cases[] = {{"苹果汁", true}, {"苹果", false}, {"a%pple", true}, {"ap_le", false}, {"%", false}};
    for (const auto& c : cases) {
        const masterdata::Condition m = masterdata::goodsSearch(c.key, db().dialect());
        EXPECT_EQ(m.sql.contains(index), c.indexed) << c.key;
    }
}

// The partner dialog searches six columns of a statement that leaves out other indexed
// columns; a key found only in those (bank, account, tax number) or only in a partner not in
// use finds nothing, as with LIKE.
TEST_P(TextIndexTest, PartnerDialogSearchFindsWhatLikeFinds)
{
    for (int i = 0; i < kGoods.size(); ++i) {
        const QStringList& g = kGoods[i];
        db().exec("INSERT INTO ZlCustom(CusCode, CusName, CusAddr, CusMan, IMCode, CusPhone, CusBank, CusTaxNo, CusState) "
                  "VALUES(:c, :n, :a, :m, :im, :ph, :bank, :tax, :st)",
                  {{"c", g[0]}, {"n", g[1]}, {"a", g[2]}, {"m", g[3]}, {"im", g[4]}, {"ph", g[5]},
                   {"bank", kGoods[(i + 2) % kGoods.size()][1]}, {"tax", g[6]}, {"st", i == 3 ? "停用" : "启用"}});
    }
    const auto partners = [&](const masterdata::Condition& c) {
        QStringList out;
        for (const Row& r : db().rows("SELECT CusCode FROM (" + masterdata::partnerSelectionSql() + ") q WHERE " + c.sql + " ORDER BY CusCode",
                                      c.params))
            out << r.text("CusCode");
        return out;
    };
    const auto byLike = [&](const QString& key) {
        QStringList parts;
        for (const char* c : {"CusCode", "CusName", "CusMan", "CusPhone", "CusAddr", "IMCode"})
            parts << QString::fromLatin1(c) + " " + db().dialect().ilike() + " :k";
        return masterdata::Condition{"CusState = '启用' AND (" + parts.join(" OR ") + ")", {{"k", "%" + key + "%"}}};
    };
    for (const QString& key : kKeys)
        EXPECT_EQ(partners(masterdata::partnerSearch(key, db().dialect())), partners(byLike(key))) << key.toStdString();
    EXPECT_EQ(partners(masterdata::partnerSearch("Apple Ju", db().dialect())), QStringList{"S00002"});
}

// Every searchable field of a bill list, searched for keys of every kind within a period:
// the index narrows, the LIKE decides, and bills outside the period stay out.
TEST_P(TextIndexTest, BillListFieldSearchFindsWhatLikeFinds)
{
    const bills::BillKind& kind = bills::billKind("SXCH");
    const QStringList units = {"杭州红富士果业", "Hangzhou Apple Co", "apple 批发部", "果业"};
    for (int i = 0; i < kGoods.size(); ++i) {
        const QStringList& g = kGoods[i];
        // The third bill lies before the period searched, between bills of the period.
        db().exec("INSERT INTO SXCH(BillCode, dDate, TheUnit, UnitCode, SXMan, SXNote, FPCode, IsSH) "
                  "VALUES(:c, :d, :u, :uc, :man, :note, :fp, FALSE)",
                  {{"c", QStringLiteral("SX.20260401-%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                   {"d", i == 2 ? QDate(2026, 3, 31) : QDate(2026, 4, 1 + i)},
                   {"u", i < units.size() ? units[i] : g[1]}, {"uc", g[0]}, {"man", g[3]}, {"note", g[2]}, {"fp", g[5]}});
    }
    const QStringList keys = kKeys + QStringList{"果业", "红富士果", "pple", "%部", "SX.2026", "0401-0000"};
    for (const char* field : {"TheUnit", "UnitCode", "SXNote", "FPCode", "BillCode"})
        for (const QString& key : keys) {
            bills::TSearchObj f{"2026-04-01", "2026-04-30", field, key, true, bills::TBillState::bsAll};
            const bills::BillListQuery q = bills::billListQuery(kind, f, db().dialect());
            QStringList found, expected;
            for (const Row& r : db().rows(q.sql(), q.params)) found << r.text("BillCode");
            for (const Row& r : db().rows(QStringLiteral("SELECT BillCode FROM SXCH WHERE dDate >= :d AND %1 %2 :k ORDER BY dDate, BillCode")
                                              .arg(QString::fromLatin1(field), db().dialect().ilike()),
                                          {{"d", QDate(2026, 4, 1)}, {"k", "%" + key + "%"}}))
                expected << r.text("BillCode");
            EXPECT_EQ(found, expected) << field << " " << key.toStdString();
        }
}

// The search panels of the master lists and of the stock view look for the key in one
// field; through an index or not, they find what that field's LIKE finds.
TEST_P(TextIndexTest, ListSearchPanelsFindWhatLikeFinds)
{
    // Partners, employees and stock rows carry the goods' texts; the stock rows keep texts
    // of their own (another goods' name), which the view shows in place of the goods'.
    db().exec("INSERT INTO ZlCKInfo(CKName) VALUES('总仓')");
    const int warehouse = db().scalar("SELECT MAX(ID) FROM ZlCKInfo").toInt();
    for (int i = 0; i < kGoods.size(); ++i) {
        const QStringList& g = kGoods[i];
        db().exec("INSERT INTO ZlCustom(CusCode, CusName, CusAddr, CusMan, IMCode, CusState) VALUES(:c, :n, :a, :m, :im, '启用')",
                  {{"c", g[0]}, {"n", g[1]}, {"a", g[2]}, {"m", g[3]}, {"im", g[4]}});
        db().exec("INSERT INTO ZlEmployee(EmpCode, EmpName, EmpAddr, EmpState) VALUES(:c, :n, :a, '在职')",
                  {{"c", g[0]}, {"n", g[1]}, {"a", g[2]}});
        db().exec("INSERT INTO StockInfo(StockID, SpCode, SpName, SpKg, SpDW, SpColor, SpCount, SpMoney, SpCosQty) "
                  "VALUES(:w, :c, :n, :k, '个', :col, 1, 1, 1)",
                  {{"w", warehouse}, {"c", g[0]}, {"n", kGoods[(i + 1) % kGoods.size()][1]}, {"k", g[6]}, {"col", g[2]}});
    }
    const auto column = [&](const QString& select, const QString& key, const grid::Filter& f, bool inWhere = false) {
        Params params = f.params;
        // The employee list marks the default employee by a setting.
        if (select.contains(":sDefault")) params.insert("sDefault", "");
        // In the statement's own WHERE, as the goods list puts it, or over its rows.
        const QString rows = inWhere ? select + " WHERE " + f.sql : "SELECT * FROM (" + select + ") q WHERE " + f.sql;
        QStringList out;
        for (const Row& r : db().rows("SELECT " + key + " FROM (" + rows + ") z ORDER BY " + key, params)) out << r.text(key);
        return out;
    };
    const auto likeFilter = [&](const QString& field, const QString& key) {
        return grid::Filter{"CAST(" + field + " AS TEXT) " + db().dialect().ilike() + " :k", {{"k", "%" + key + "%"}}};
    };

    using schema::RowsOf;
    const struct {
        QString table;
        RowsOf rows;
        QString select;
        QString key;
        QStringList fields;
    } lists[] = {
        {"ZlSpInfo", RowsOf::Table, masterdata::listSelect(masterdata::goodsFields()), "SpCode",
         {"SpCode", "SpName", "SpKg", "SpDW", "IMCode", "SpPrice"}},
        {"ZlCustom", RowsOf::Subquery, masterdata::listSelect(masterdata::partnerFields()), "CusCode", {"CusCode", "CusName", "CusMan", "CusAddr"}},
        {"ZlEmployee", RowsOf::Subquery, masterdata::listSelect(masterdata::employeeFields()), "EmpCode", {"EmpName", "EmpAddr"}},
    };
    for (const auto& l : lists)
        for (const QString& field : l.fields)
            for (const QString& key : kKeys) {
                const grid::SearchCondition c = grid::searchCondition(field, "字段", key, false, db().dialect(), {l.table, l.rows});
                const bool inWhere = l.rows == RowsOf::Table;
                EXPECT_EQ(column(l.select, l.key, c.filter, inWhere), column(l.select, l.key, likeFilter(field, key), inWhere))
                    << field.toStdString() << " " << key.toStdString();
            }

    const QString view = warehouse::stockViewQuery().select;
    const QStringList fields = {"SpCode", "SpName", "SpKg", "SpDW", "SpColor", "SpSN", "SpPinPai"};
    for (int i = 0; i < fields.size(); ++i)
        for (const QString& key : kKeys) {
            warehouse::StockViewFilter f;
            f.searchField = warehouse::stockSearchFields().at(i);
            f.searchText = key;
            const grid::Filter found = warehouse::stockViewConditions(f, db().dialect()).filter();
            EXPECT_EQ(column(view, "SpCode", found), column(view, "SpCode", likeFilter(fields[i], key)))
                << fields[i].toStdString() << " " << key.toStdString();
        }

    // The goods' own fields go through the index, the stock rows' copies cannot.
    const QString index = engine() == Engine::SQLite ? "ZlSpInfo_Trgm" : "COALESCE(";
    EXPECT_TRUE(grid::searchCondition("SpName", "商品名称", "苹果汁", false, db().dialect(), {"ZlSpInfo"}).filter.sql.contains(index));
    EXPECT_FALSE(grid::searchCondition("SpPrice", "预设进价", "100.5", false, db().dialect(), {"ZlSpInfo"}).filter.sql.contains(index));
    warehouse::StockViewFilter byBarcode;
    byBarcode.searchField = "条形码";
    byBarcode.searchText = "6901234";
    EXPECT_TRUE(warehouse::stockViewConditions(byBarcode, db().dialect()).filter().sql.contains(index));
}

INSTANTIATE_ON_BOTH_ENGINES(TextIndexTest);

// The schema lists the indexed columns of the bill tables itself, below the kinds; a
// search field added to a kind without its column would search unindexed, a column left
// over would be kept up for nothing.
TEST(BillTextIndexes, HoldExactlyTheFieldsEachBillListSearches)
{
    for (const bills::BillKind& k : bills::billKinds()) {
        QStringList searched;
        for (const bills::TFieldObj& f : k.searchFields) searched << f.column;
        const schema::TextIndex* index = schema::textIndexOf(k.code);
        ASSERT_NE(index, nullptr) << k.code.toStdString();
        EXPECT_EQ(index->columns, searched) << k.code.toStdString();
    }
}

} // namespace
