#include "TradeFixture.h"
#include "bills/BillKind.h"
#include "bills/BillPosting.h"
#include "bills/Reminders.h"
#include "bills/BillStore.h"
#include "db/schema/TableDef.h"
#include "money/OpenDocuments.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::bills;
using kv::db::schema::findTable;

namespace {

// Every column a kind names must be a column of its tables, or save, audit and search
// would fail on the first use of that kind.
TEST(BillKinds, EveryNamedColumnExistsInTheSchema)
{
    ASSERT_EQ(billKinds().size(), 14);
    for (const BillKind& k : billKinds()) {
        SCOPED_TRACE(k.code.toStdString());
        const auto* header = findTable(k.code);
        const auto* lines = findTable(k.lineTable);
        ASSERT_TRUE(header && lines);
        EXPECT_EQ(lines->header, k.code);
        QStringList headerColumns = k.enteredColumns();
        for (const QString& c : {k.totalMoneyColumn, k.totalQtyColumn}) if (!c.isEmpty()) headerColumns << c;
        for (const StockPosting& p : k.postings) headerColumns << p.warehouseColumn;
        for (const TFieldObj& f : k.searchFields) headerColumns << f.column;
        for (const QString& c : headerColumns) EXPECT_TRUE(header->column(c)) << c.toStdString();
        for (const QString& c : k.lineColumns) EXPECT_TRUE(lines->column(c)) << c.toStdString();
        for (const QString& c : {k.lineMoneyColumn, k.lineQtyColumn})
            if (!c.isEmpty()) {
                EXPECT_TRUE(k.lineColumns.contains(c)) << c.toStdString();
            }
        if (k.settled) {
            EXPECT_TRUE(findTable(k.settleLineTable)->column(QStringLiteral("BusBillCode")));
        }
        EXPECT_EQ(k.prefix.size(), 3);
        EXPECT_EQ(&billKind(k.kindText), &k);
    }
}

TEST(BillKinds, OnlyTheTwelveKindsAreNamed)
{
    EXPECT_THROW(billKind(QStringLiteral("CKJH; DROP TABLE CKJH")), std::invalid_argument);
    EXPECT_THROW(billKind(QString()), std::invalid_argument);
}

// How an audit moves the stock row of a warehouse: the sign of the line's quantity on the
// count and the cost quantity, and of its amount on the stock's money.
struct Move {
    int count = 0, money = 0, cosQty = 0;
};
constexpr Move kUntouched{};
constexpr Move kBoughtIn{+1, +1, +1};     // goods come in at the bill's amount
constexpr Move kSentBack{-1, -1, -1};     // goods go back to the supplier at the bill's amount
constexpr Move kOutAtCost{-1, 0, 0};      // goods leave; the cost basis stays
constexpr Move kBackAtCost{+1, 0, 0};     // goods come back or turn up; the cost basis stays

// Stock of 10 worth 100 of S00001 in both warehouses, 1000 in the bank and an open sale
// and purchase of 100 each.
class BillKindPostingTest : public test::TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto& d = db();
        d.exec("INSERT INTO ZlBank (BankName, BankCode, BankMoney, BankInitMoney) VALUES ('工商银行', '6222-01', 1000, 0)");
        d.exec("INSERT INTO ZlFeeClass (FeeName) VALUES ('房租')");
        d.exec("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney, SpCosQty) "
               "VALUES (1, 'S00001', 10, 100, 10), (2, 'S00001', 10, 100, 10)");
        for (const auto& [table, code, partner] : {std::tuple{"SXCH", kSale, "K00002"}, std::tuple{"CKJH", kPurchase, "K00001"}})
            d.exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH) "
                                  "VALUES (:c, :d, :u, :u, 100, 0, 0, TRUE)")
                       .arg(QLatin1String(table)),
                   {{"c", QLatin1String(code)}, {"d", QDate(2015, 3, 1)}, {"u", QLatin1String(partner)}});
    }

    static constexpr const char* kSale = "SX.20150301-00001";
    static constexpr const char* kPurchase = "JH.20150301-00001";

    static BillLine line(QVariantMap values)
    {
        values.insert("SpName", QStringLiteral("商品S00001"));
        return BillLine{1, values};
    }

    // A bill of the kind, as its entry window hands it over: one line of 2 × S00001 for 30,
    // or 30 of money, from warehouse 1 (to warehouse 2 for a transfer).
    Bill billOf(const BillKind& k)
    {
        const QVariantMap goods{{"SpCode", "S00001"}, {"SpQty", "2"}, {"SpPrice", "15"}, {"SpMoney", "30"}};
        Bill b;
        b.header = {{k.personColumn, QStringLiteral("王五")}, {"dDate", QDate(2015, 3, 12)}};
        switch (k.family) {
        case BillFamily::Trade:
            return bill(k, 1, {{"S00001", "2", "15"}});
        case BillFamily::Stock:
            b.header.insert({{"CKid", 1}, {"InOutType", QStringLiteral("赠品")}});
            b.lines = {line(goods)};
            break;
        case BillFamily::Stocktake:
            b.header.insert("CKid", 1);
            b.lines = {line({{"SpCode", "S00001"}, {"SpPDQty", "12"}, {"SpSysQty", "10"}, {"SpQty", "2"}})};
            break;
        case BillFamily::Transfer:
            b.header.insert({{"OutCK", 1}, {"InCK", 2}, {"OutCKName", QStringLiteral("总仓")}, {"InCKName", QStringLiteral("门店")}});
            b.lines = {line(goods)};
            break;
        case BillFamily::Settle: {
            const bool sales = k.code == QLatin1String("SXSK");
            const QString document = QLatin1String(sales ? kSale : kPurchase);
            const QString partner = QLatin1String(sales ? "K00002" : "K00001");
            b.header.insert({{"UnitCode", partner}, {"TheUnit", partner}, {"BankID", 1}, {"BankName", QStringLiteral("工商银行")},
                             {k.advanceFlagColumn, false}});
            b.lines = {BillLine{1, {{"BusBillCode", document}, {"BillType", money::settledTypeOf(document)}, {"ThisGet", "30"}}}};
            break;
        }
        case BillFamily::Fee:
            b.header.insert("BankID", 1);
            b.lines = {BillLine{1, {{"FeeName", QStringLiteral("房租")}, {"FeeMoney", "30"}}}};
            break;
        }
        return b;
    }

    static Stock after(Move m)
    {
        const auto text = [](int v) { return Currency::fromInt(v).toSqlText(); };
        return {text(10 + 2 * m.count), text(100 + 30 * m.money), text(10 + 2 * m.cosQty)};
    }
    QString bankMoney() { return Currency::fromVariant(db().scalar("SELECT BankMoney FROM ZlBank WHERE iID=1")).toSqlText(); }
    QString settledOf(const char* table, const char* code)
    {
        return Currency::fromVariant(db().scalar(QStringLiteral("SELECT GetedMoney FROM %1 WHERE BillCode=:c").arg(QLatin1String(table)),
                                                 {{"c", QLatin1String(code)}}))
            .toSqlText();
    }
};

// A bill of each kind audited and then cancelled: the stock of each warehouse, the bank
// and the document a receipt or payment settles move by the kind's side of the trade, and
// come back when the audit is cancelled.
TEST_P(BillKindPostingTest, AnAuditMovesStockAndMoneyByTheKindsSide)
{
    struct Case {
        const char* kind;
        Move warehouse1, warehouse2;
        int bank;    // sign of the amount on the bank balance
        int settled; // sign of the amount on the settled document
    };
    const Case cases[] = {
        {"CKJH", kBoughtIn, kUntouched, 0, 0},   {"CKTH", kSentBack, kUntouched, 0, 0},
        {"SXCH", kOutAtCost, kUntouched, 0, 0},  {"SXTH", kBackAtCost, kUntouched, 0, 0},
        {"SPRK", kBoughtIn, kUntouched, 0, 0},   {"SPCK", kOutAtCost, kUntouched, 0, 0},
        {"KCPD", kBackAtCost, kUntouched, 0, 0}, {"CKDB", kOutAtCost, kBoughtIn, 0, 0},
        {"SXSK", kUntouched, kUntouched, +1, +1}, {"JHFK", kUntouched, kUntouched, -1, +1},
        {"SRDJ", kUntouched, kUntouched, +1, 0}, {"ZCDJ", kUntouched, kUntouched, -1, 0},
    };
    const auto settled = [&](const char* kind) {
        return QLatin1String(kind) == QLatin1String("JHFK") ? settledOf("CKJH", kPurchase) : settledOf("SXCH", kSale);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const BillKind& k = billKind(QLatin1String(c.kind));
        const SaveResult saved = saveNewBill(*m_tdm, k, billOf(k));
        ASSERT_EQ(saved.outcome, Outcome::Done);
        EXPECT_EQ(stock(1, "S00001"), after(kUntouched)) << "a saved bill moves nothing";

        ASSERT_EQ(auditBill(db(), k, saved.billCode, QStringLiteral("赵六")), Outcome::Done);
        EXPECT_EQ(stock(1, "S00001"), after(c.warehouse1));
        EXPECT_EQ(stock(2, "S00001"), after(c.warehouse2));
        EXPECT_EQ(bankMoney(), Currency::fromInt(1000 + 30 * c.bank).toSqlText());
        EXPECT_EQ(settled(c.kind), Currency::fromInt(30 * c.settled).toSqlText());

        ASSERT_EQ(cancelAudit(db(), k, saved.billCode, QStringLiteral("赵六")), Outcome::Done);
        EXPECT_EQ(stock(1, "S00001"), after(kUntouched));
        EXPECT_EQ(stock(2, "S00001"), after(kUntouched));
        EXPECT_EQ(bankMoney(), Currency::fromInt(1000).toSqlText());
        EXPECT_EQ(settled(c.kind), Currency::fromInt(0).toSqlText());
    }
}

INSTANTIATE_ON_BOTH_ENGINES(BillKindPostingTest);

// After goods are picked the window opens the line's count for typing: a column the grid
// shows and takes typing in, the counted quantity of a stocktaking.
TEST(BillKinds, GoodsArePickedIntoATypedCount)
{
    for (const BillKind& k : billKinds()) {
        SCOPED_TRACE(k.code.toStdString());
        if (!k.isGoods()) {
            EXPECT_TRUE(k.countColumn.isEmpty());
            continue;
        }
        const int c = k.entryIndex(k.countColumn);
        ASSERT_GT(c, 0);
        EXPECT_TRUE(k.entryColumns[c - 1].editable);
        EXPECT_EQ(k.countColumn, k.family == BillFamily::Stocktake ? QStringLiteral("SpPDQty") : QStringLiteral("SpQty"));
    }
}

} // namespace

namespace {

// The reminders panel, row by row: the bills waiting for audit or settlement and the menu
// item each number opens, as the kinds describe them.
TEST(BillKinds, RemindersFollowThePanelsRows)
{
    const QList<std::pair<const char*, const char*>> panel = {
        {"待审核销售单", "mmSXCH"}, {"待审核销退单", "mmSXTH"}, {"待结算销售单", "mmSXCH"}, {"待结算销退单", "mmSXTH"},
        {"待审核采购单", "mmCKJH"}, {"待审核退货单", "mmCKTH"}, {"待结算采购单", "mmCKJH"}, {"待结算退货单", "mmCKTH"},
        {"待审核入库单", "mmRKDJ"}, {"待审核出库单", "mmCKDJ"}, {"待审核盘点单", "mmKCPD"}, {"待审核调拨单", "mmCKDB"},
        {"待审核收款单", "mmSXSK"}, {"待审核付款单", "mmCKFK"}};
    QList<std::pair<QString, QString>> expected, shown;
    for (const auto& [caption, item] : panel) expected.append({QString::fromUtf8(caption), QString::fromLatin1(item)});
    for (const Reminder& r : reminders()) shown.append({r.caption, r.menuItem});
    EXPECT_EQ(shown, expected);
}

// The printed form's captions follow the partner's side and the list's own titles.
TEST(BillKinds, FormCaptionsFollowTheKind)
{
    const struct { TBillType form; const char* theUnit; const char* geted; } cases[] = {
        {btCKJH, "供应商", "已付金额"}, {btCKTH, "供应商", "已退金额"}, {btSXCH, "客户", "已收金额"}, {btSXTH, "客户", "已退金额"},
        {btSXSK, "客户", "收款金额"}, {btCKFK, "供应商", "付款金额"}, {btXSDD, "客户", nullptr}, {btCGDD, "供应商", nullptr},
        {btSPRK, "往来单位", nullptr}};
    for (const auto& c : cases) {
        const QHash<QString, QString>& captions = billKind(c.form).form.captions;
        EXPECT_EQ(captions.value("TheUnit"), QString::fromUtf8(c.theUnit)) << c.form;
        EXPECT_EQ(captions.value("GetedMoney"), QString::fromUtf8(c.geted ? c.geted : "")) << c.form;
    }
    EXPECT_EQ(billKind(btXSDD).form.captions.value("DelivDate"), QStringLiteral("交货日期"));
    EXPECT_EQ(billKind(btCGDD).form.captions.value("DelivDate"), QStringLiteral("到货日期"));
    EXPECT_EQ(billKind(btSPRK).form.captions.value("RKMan"), QStringLiteral("经手人"));
}

} // namespace
