/*
 * Exercises the value-list rules and the selection queries of master data, each parameterised test
 * running once per database engine. ValueListTest adds, renames and deletes entries of one list,
 * and checks that every list kind writes to its own table and column. SelectionTest seeds a
 * three-level goods class chain, an unrelated class and five goods through the real save path. It
 * then wraps each selection SELECT in an outer query filtered by a Condition and ordered by a key
 * column, so the expected codes come back in a fixed order. Deletes follow two steps: the first
 * call asks, and a repeat carrying kAskDelete goes through.
 */
#include "masterdata/Deletion.h"
#include "masterdata/Goods.h"
#include "masterdata/Selection.h"
#include "masterdata/ShortCodes.h"
#include "masterdata/ValueLists.h"

#include "MasterDataFixture.h"

#include <gmock/gmock.h>

using namespace kv;
using namespace kv::masterdata;
using kv::test::U;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

using ValueListTest = test::MasterDataTest;

TEST_P(ValueListTest, AddingRefusesADuplicateRenamingOntoOneMergesThem)
{
    // Kinds are chosen by number; kind 1 is the one whose prompts are checked below as goods
    // colours.
    constexpr int colours = 1;
    // Leading and trailing spaces are trimmed before storing, as the listing later shows "红色"
    // bare, which is why the plain "红色" added next is refused as a duplicate.
    EXPECT_TRUE(test::passed(addListValue(db(), colours, U(" 红色 "))));
    EXPECT_TRUE(test::passed(addListValue(db(), colours, U("蓝色"))));
    const RuleResult taken = addListValue(db(), colours, U("红色"));
    EXPECT_TRUE(taken.refused());
    EXPECT_EQ(taken.message, U("已存在该名称，请重新输入。"));
    // A name of only spaces trims to empty and is refused with an empty message, so the dialog has
    // nothing to show.
    const RuleResult blank = addListValue(db(), colours, QStringLiteral("  "));
    EXPECT_TRUE(blank.refused());
    EXPECT_TRUE(blank.message.isEmpty()); // nothing to do, nothing to tell
    EXPECT_THAT(listValues(db(), colours), UnorderedElementsAre(U("红色"), U("蓝色")));
    EXPECT_EQ(valueListKind(colours).addPrompt, U("新增商品颜色"));
    EXPECT_EQ(valueListKind(colours).changePrompt, U("输入新的商品颜色"));

    // Renaming onto a name that already exists passes and leaves a single entry instead of
    // refusing.
    EXPECT_TRUE(test::passed(renameListValue(db(), colours, U("蓝色"), U("红色"))));
    EXPECT_THAT(listValues(db(), colours), ElementsAre(U("红色")));

    // The first delete returns an Ask with the confirmation text and changes nothing; the second,
    // with kAskDelete marked as answered, removes the entry.
    const RuleResult asked = deleteListValue(db(), colours, U("红色"));
    EXPECT_TRUE(asked.asks());
    EXPECT_EQ(asked.message, U("确定要删除吗？"));
    EXPECT_EQ(listValues(db(), colours), QStringList{U("红色")});
    EXPECT_TRUE(test::passed(deleteListValue(db(), colours, U("红色"), {kAskDelete})));
    EXPECT_TRUE(listValues(db(), colours).isEmpty());
}

TEST_P(ValueListTest, EveryKindWorksOnItsOwnTable)
{
    // Each kind stores its caption's first four characters and the row is counted in that kind's
    // own table and column, so a kind writing elsewhere would count zero.
    for (const ValueListKind& k : valueListKinds()) {
        SCOPED_TRACE(k.kind);
        EXPECT_TRUE(test::passed(addListValue(db(), k.kind, k.caption.left(4))));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=:v").arg(k.table, k.column), {{"v", k.caption.left(4)}}), 1);
    }
    EXPECT_EQ(valueListKind(4).menuItem, QStringLiteral("mmInOutType"));
    // A number with no kind behind it throws rather than falling back to some kind.
    EXPECT_THROW(valueListKind(7), std::invalid_argument);
}

class SelectionTest : public test::MasterDataTest {
protected:
    // Builds 食品 > 饮料 > 茶 plus the separate 日用, then five goods: S4 is disabled by its 停用 state and
    // S5_1 has a longer code that starts with S5.
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // Skips seeding when the base setup failed or skipped this engine, so nothing is inserted
        // without a usable connection.
        if (HasFatalFailure() || IsSkipped()) return;
        m_food = addClass(QStringLiteral("ZlSpClass"), U("食品"));
        m_drink = addClass(QStringLiteral("ZlSpClass"), U("饮料"), m_food);
        m_tea = addClass(QStringLiteral("ZlSpClass"), U("茶"), m_drink);
        m_other = addClass(QStringLiteral("ZlSpClass"), U("日用"));
        addGoods(QStringLiteral("S1"), U("可口可乐"), m_drink, {{"SpSN", "6901"}, {"SpKg", "500ml"}});
        addGoods(QStringLiteral("S2"), U("铁观音"), m_tea, {{"SpPinPai", "安溪AB"}});
        addGoods(QStringLiteral("S3"), U("毛巾"), m_other, {{"SpColor", "Ab蓝"}});
        addGoods(QStringLiteral("S4"), U("可乐糖"), m_food, {{"SpState", "停用"}});
        addGoods(QStringLiteral("S5_1"), U("牙刷"), m_other, {});
    }

    // Saves through saveNewGoods, so the short code is derived from the name just as for a record
    // saved from the dialog.
    void addGoods(const QString& code, const QString& name, int classId, const QList<std::pair<const char*, const char*>>& extra)
    {
        GoodsInput in;
        in.SpCode = code;
        in.SpName = name;
        // ClassText takes the picker's "id)name" form, for example "3)x" for class 3.
        in.ClassText = QString::number(classId) + QStringLiteral(")x");
        // Only these five column names are copied; any other name in extra is silently ignored.
        for (const auto& [column, value] : extra) {
            const QString v = U(value);
            if (!qstrcmp(column, "SpSN")) in.SpSN = v;
            if (!qstrcmp(column, "SpKg")) in.SpKg = v;
            if (!qstrcmp(column, "SpPinPai")) in.SpPinPai = v;
            if (!qstrcmp(column, "SpColor")) in.SpColor = v;
            if (!qstrcmp(column, "SpState")) in.SpState = v;
        }
        saveNewGoods(*m_tdm, in);
    }

    // The codes a dialog shows for a condition, as the list model reads them.
    QStringList codes(const QString& select, const Condition& c, const QString& key = QStringLiteral("SpCode"))
    {
        QStringList out;
        // For a selection S, a condition "x LIKE :k" and the key SpCode this gives SELECT * FROM
        // (S) q WHERE x LIKE :k ORDER BY q.SpCode, so the condition can use the selection's column
        // names and the result order is fixed.
        const QString sql = QStringLiteral("SELECT * FROM (%1) q WHERE %2 ORDER BY q.%3").arg(select, c.sql, key);
        for (const db::Row& r : db().rows(sql, c.params)) out << r.text(key);
        return out;
    }

    // Passes the engine's dialect so the condition SQL is built for the engine under test.
    QStringList goods(const QString& key) { return codes(goodsSelectionSql(), goodsSearch(key, db().dialect())); }

    // Class ids assigned in SetUp; zero until it runs.
    int m_food = 0, m_drink = 0, m_tea = 0, m_other = 0;
};

TEST_P(SelectionTest, GoodsSearchLooksInEveryColumnIgnoringCaseAndSkipsDisabledGoods)
{
    EXPECT_THAT(goods(QStringLiteral("kk")), ElementsAre("S1"));       // pinyin initials typed in lower case
    EXPECT_THAT(goods(QStringLiteral("ab")), ElementsAre("S2", "S3")); // brand, colour
    EXPECT_THAT(goods(QStringLiteral("690")), ElementsAre("S1"));      // barcode
    EXPECT_THAT(goods(QStringLiteral("500ML")), ElementsAre("S1"));    // model (规格)
    EXPECT_THAT(goods(U("可乐")), ElementsAre("S1"));                  // name; S4 is disabled
    EXPECT_THAT(goods(QStringLiteral(" s2 ")), ElementsAre("S2"));      // code, trimmed
    // An empty key matches every goods still in use, which is all of them except the disabled S4.
    EXPECT_THAT(goods(QStringLiteral("")), ElementsAre("S1", "S2", "S3", "S5_1"));
    // Text with quotes and SQL keywords is only matched as a search term: nothing matches and the
    // table still holds its five rows afterwards.
    EXPECT_THAT(goods(QStringLiteral("'; DROP TABLE ZlSpInfo; --")), testing::IsEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo")), 5);
}

TEST_P(SelectionTest, ABillsKeywordMatchesPinyinNameOrModelOrTheWholeCode)
{
    auto bill = [&](const QString& key) {
        // both() joins the in-use condition with the keyword condition, so disabled S4 stays out
        // whatever the keyword.
        return codes(goodsSelectionSql(), both(inUse(MasterKind::Goods), billGoodsKeyword(key, db().dialect())));
    };
    EXPECT_THAT(bill(QStringLiteral("tgy")), ElementsAre("S2"));
    EXPECT_THAT(bill(QStringLiteral("500")), ElementsAre("S1"));
    EXPECT_THAT(bill(QStringLiteral("S5_1")), ElementsAre("S5_1"));
    EXPECT_THAT(bill(QStringLiteral("S5")), testing::IsEmpty()); // a code matches only whole
}

TEST_P(SelectionTest, AClassShowsItsGoodsAndThoseOfEveryClassBelow)
{
    const QString sql = goodsSelectionSql();
    // A class takes in goods two levels down (S2 under 茶), while S4, filed directly under 食品, is
    // still dropped as disabled; class 0 applies no class filter.
    EXPECT_THAT(codes(sql, selectionClassFilter(MasterKind::Goods, m_food)), ElementsAre("S1", "S2"));
    EXPECT_THAT(codes(sql, selectionClassFilter(MasterKind::Goods, m_drink)), ElementsAre("S1", "S2"));
    EXPECT_THAT(codes(sql, selectionClassFilter(MasterKind::Goods, m_tea)), ElementsAre("S2"));
    EXPECT_THAT(codes(sql, selectionClassFilter(MasterKind::Goods, 0)), ElementsAre("S1", "S2", "S3", "S5_1"));
}

TEST_P(SelectionTest, PartnersAndEmployeesInUseAreSearchedByTheirFields)
{
    // K2 is disabled, so "华" returns only K1 although 华润万家 also contains it, and the phone number
    // shared by all three returns K1 and K3.
    const int shops = addClass(QStringLiteral("ZlCustomClass"), U("商店"));
    for (auto [code, name, state] : {std::tuple{"K1", "华联超市", "启用"}, {"K2", "华润万家", "停用"}, {"K3", "物美", "启用"}})
        db().exec(QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, CusState, ClassID, IMCode, CusPhone) "
                                 "VALUES (:c, :n, :s, :k, :i, '010-8888')"),
                  {{"c", code}, {"n", U(name)}, {"s", U(state)}, {"k", shops}, {"i", shortCode(U(name))}});
    const QString partners = partnerSelectionSql();
    EXPECT_THAT(codes(partners, partnerSearch(QStringLiteral("hl"), db().dialect()), "CusCode"), ElementsAre("K1"));
    EXPECT_THAT(codes(partners, partnerSearch(U("华"), db().dialect()), "CusCode"), ElementsAre("K1"));
    EXPECT_THAT(codes(partners, partnerSearch(QStringLiteral("8888"), db().dialect()), "CusCode"), ElementsAre("K1", "K3"));
    EXPECT_THAT(codes(partners, selectionClassFilter(MasterKind::Partner, shops), "CusCode"), ElementsAre("K1", "K3"));

    // E2 has left (离职). Both employees carry 男性, so the sex search returning only E1 shows that
    // the state filter applies.
    for (auto [code, name, state] : {std::tuple{"E1", "张三", "在职"}, {"E2", "张小三", "离职"}})
        db().exec(QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, IMCode, EmpSex) VALUES (:c, :n, :s, :i, :x)"),
                  {{"c", code}, {"n", U(name)}, {"s", U(state)}, {"i", shortCode(U(name))}, {"x", U("男性")}});
    const QString employees = employeeSelectionSql();
    EXPECT_EQ(employeeSearchFields().first().caption, U("拼音简码"));
    EXPECT_THAT(codes(employees, employeeSearch(QStringLiteral("IMCode"), QStringLiteral("zs"), db().dialect()), "EmpCode"), ElementsAre("E1"));
    EXPECT_THAT(codes(employees, employeeSearch(QStringLiteral("EmpSex"), U("男"), db().dialect()), "EmpCode"), ElementsAre("E1"));
    // A column that is not offered as an employee search field throws instead of building a
    // condition.
    EXPECT_THROW(employeeSearch(QStringLiteral("EmpState"), U("离"), db().dialect()), std::invalid_argument);
}

TEST_P(SelectionTest, StockOfTheGoodsInTheWarehouseOrZero)
{
    // Stock is looked up by warehouse and goods together; a pair with no row gives a zero Currency
    // rather than an error.
    addStock(2, QStringLiteral("S1"), 7.5);
    EXPECT_EQ(stockInWarehouse(db(), 2, QStringLiteral("S1")), Currency::parse("7.5"));
    EXPECT_EQ(stockInWarehouse(db(), 1, QStringLiteral("S1")), Currency());
    EXPECT_EQ(stockInWarehouse(db(), 2, QStringLiteral("S2")), Currency());
}

TEST(PriceColumns, FollowTheBillKind)
{
    auto shown = [](const char* kind) {
        const PriceColumns p = priceColumnsFor(QString::fromLatin1(kind));
        return std::pair{p.purchase, p.sale};
    };
    // As expected here: sx and CK show only the sale price, JH and RK only the purchase price, and
    // TH shows neither.
    EXPECT_EQ(shown("sx"), std::pair(false, true));
    EXPECT_EQ(shown("CK"), std::pair(false, true));
    EXPECT_EQ(shown("JH"), std::pair(true, false));
    EXPECT_EQ(shown("RK"), std::pair(true, false));
    EXPECT_EQ(shown("TH"), std::pair(false, false));
}

TEST_P(SelectionTest, ShortCodesAreMadeAgainFromTheNames)
{
    // S1 gets a new name and a stale short code; S3 gets a stale code but is not in the list
    // passed below.
    db().exec(QStringLiteral("UPDATE ZlSpInfo SET IMCode='X', SpName=:n WHERE SpCode='S1'"), {{"n", U("雪碧")}});
    db().exec(QStringLiteral("UPDATE ZlSpInfo SET IMCode='X' WHERE SpCode='S3'"));
    // Only the listed codes are rebuilt from their current names: S1 becomes XB from 雪碧, S3 keeps
    // X, and "gone", which matches no row, causes no failure.
    regenerateShortCodes(db(), MasterKind::Goods, {QStringLiteral("S1"), QStringLiteral("gone")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IMCode FROM ZlSpInfo WHERE SpCode='S1'")).toString(), QStringLiteral("XB"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IMCode FROM ZlSpInfo WHERE SpCode='S3'")).toString(), QStringLiteral("X"));
}

// Runs each parameterised suite once on each database engine.
INSTANTIATE_ON_BOTH_ENGINES(ValueListTest);
INSTANTIATE_ON_BOTH_ENGINES(SelectionTest);

} // namespace
