/*
 * Seeds an account set after the database fixture is ready, builds bills the way the entry window
 * would, saves them through the bill store and reads stock rows back as text. SetUp must run
 * first, because save() passes the shared data module, which carries the operator set there, to
 * saveNewBill. bill() picks the supplier or the customer by the kind's settle line table, numbers
 * the lines and computes each line's discounted price and amount. stock() reads back one
 * warehouse's row for one goods code.
 */
#include "TradeFixture.h"

#include "bills/BillStore.h"

namespace kv::test {

using bills::Bill;
using bills::BillLine;

void TradeTest::SetUp()
{
    DbTest::SetUp();
    // A skipped or fatally failed base setup leaves no database to insert into, so nothing below
    // may run.
    if (IsSkipped() || HasFatalFailure()) return;
    m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("张三")};
    auto& d = db();
    d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
    d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('门店')");
    // Three goods, S00001 to S00003, each with cost price 10 and sale price 15; bills built below
    // refer to them by code.
    for (const char* code : {"S00001", "S00002", "S00003"})
        d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpColor, SpKg, SpDw, SpPrice, SpOutPrice) "
               "VALUES (:c, :n, '红', 'A4', '盒', 10, 15)",
               {{"c", code}, {"n", QStringLiteral("商品") + code}});
    d.exec("INSERT INTO ZlCustom (CusCode, CusName, CusAddr, CusPhone, CusMan, CusPrice) "
           "VALUES ('K00001', '甲供应商', '北京路1号', '123', '李四', 0.9)");
    d.exec("INSERT INTO ZlCustom (CusCode, CusName, CusPrice) VALUES ('K00002', '乙客户', 1)");
}

Bill TradeTest::bill(const bills::BillKind& kind, int ck, std::initializer_list<LineSpec> lines)
{
    Bill b;
    // Kinds that settle through JHFK_2 are treated as purchases and name K00001, the supplier row
    // with price factor 0.9; every other kind names K00002.
    const bool purchase = kind.settleLineTable == QLatin1String("JHFK_2");
    b.header = {{kind.personColumn, QStringLiteral("王五")},
                {kind.noteColumn, QStringLiteral("备注")},
                {"UnitCode", purchase ? "K00001" : "K00002"},
                {"TheUnit", purchase ? QStringLiteral("甲供应商") : QStringLiteral("乙客户")},
                {"UnitAddr", QStringLiteral("北京路1号")},
                {"DBillCode", "D-1"},
                {"NotGetMoney", "5"},
                {"CKid", ck},
                {"FpCode", "FP001"},
                {"GetPay", QStringLiteral("现金")},
                {"dDate", QDate(2015, 3, 10)}};
    // Line numbers SH count from 1 in the order the specs are given.
    int sh = 0;
    for (const LineSpec& s : lines) {
        // The spec texts must be valid Currency text, because the parse results are dereferenced
        // without a check.
        const Currency qty = *Currency::parse(QString::fromLatin1(s.qty));
        const Currency price = *Currency::parse(QString::fromLatin1(s.price));
        const Currency jk = *Currency::parse(QString::fromLatin1(s.jk));
        // The discounted price is rounded to cents before the amount uses it: price 10 with JK
        // 0.85 gives 8.50, and a quantity of 2 then gives SpMoney 17.00.
        const Currency jkPrice = (price * jk).rounded(2);
        BillLine l;
        l.SH = ++sh;
        l.values = {{"SpCode", s.code},
                    {"SpName", QStringLiteral("商品") + QString::fromLatin1(s.code)},
                    {"SpColor", QStringLiteral("红")},
                    {"SpKg", "A4"},
                    {"SpDw", QStringLiteral("盒")},
                    {"SpQty", QVariant::fromValue(qty)},
                    {"SpPrice", QVariant::fromValue(price)},
                    {"JK", QVariant::fromValue(jk)},
                    {"JKPrice", QVariant::fromValue(jkPrice)},
                    {"SpMoney", QVariant::fromValue((qty * jkPrice).rounded(2))},
                    {"SpNote", ""}};
        b.lines.append(l);
    }
    return b;
}

QString TradeTest::save(const bills::BillKind& kind, int ck, std::initializer_list<LineSpec> lines)
{
    // Only the bill code is kept from the save result.
    return bills::saveNewBill(*m_tdm, kind, bill(kind, ck, lines)).billCode;
}

TradeTest::Stock TradeTest::stock(int ck, const QString& code)
{
    auto r = db().firstRow("SELECT SpCount, SpMoney, SpCosQty FROM StockInfo WHERE StockID=:i AND SpCode=:c",
                           {{"i", ck}, {"c", code}});
    // With no stock row all three texts stay empty, so the result compares equal to a default
    // Stock.
    if (!r) return {};
    // toSqlText writes four decimals, so a count of 3 reads back as "3.0000".
    return {r->money("SpCount").toSqlText(), r->money("SpMoney").toSqlText(), r->money("SpCosQty").toSqlText()};
}

} // namespace kv::test
