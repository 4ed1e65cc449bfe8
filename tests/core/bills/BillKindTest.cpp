#include "db/schema/TableDef.h"
#include "bills/BillKind.h"

#include <gtest/gtest.h>

using namespace kv::bills;
using kv::db::schema::findTable;

namespace {

// Every column a kind names must be a column of its tables, or save, audit and search
// would fail on the first use of that kind.
TEST(BillKinds, EveryNamedColumnExistsInTheSchema)
{
    ASSERT_EQ(billKinds().size(), 12);
    for (const BillKind& k : billKinds()) {
        SCOPED_TRACE(k.code.toStdString());
        const auto* header = findTable(k.code);
        const auto* lines = findTable(k.lineTable);
        ASSERT_TRUE(header && lines);
        EXPECT_EQ(lines->header, k.code);
        QStringList headerColumns = k.enteredColumns();
        for (const QString& c : {k.totalMoneyColumn, k.totalQtyColumn}) if (!c.isEmpty()) headerColumns << c;
        for (const StockPosting& p : k.postings) headerColumns << p.warehouseColumn;
        for (const TFieldObj& f : k.searchFields) headerColumns << f.FEnName;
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

TEST(BillKinds, PostingRuleOfTheStockTable)
{
    struct Case { const char* kind; QList<std::tuple<const char*, int, int, int>> postings; };
    const Case cases[] = {
        {"CKJH", {{"CKid", +1, +1, +1}}}, {"CKTH", {{"CKid", -1, -1, -1}}},
        {"SXCH", {{"CKid", -1, 0, 0}}},   {"SXTH", {{"CKid", +1, 0, 0}}},
        {"SPRK", {{"CKid", +1, +1, +1}}}, {"SPCK", {{"CKid", -1, 0, 0}}},
        {"KCPD", {{"CKid", +1, 0, 0}}},   {"CKDB", {{"InCK", +1, +1, +1}, {"OutCK", -1, 0, 0}}},
        {"SXSK", {}}, {"JHFK", {}}, {"SRDJ", {}}, {"ZCDJ", {}},
    };
    for (const Case& c : cases) {
        const BillKind& k = billKind(QString::fromLatin1(c.kind));
        ASSERT_EQ(k.postings.size(), c.postings.size()) << c.kind;
        for (qsizetype i = 0; i < k.postings.size(); ++i) {
            const auto& [column, count, money, cos] = c.postings[i];
            EXPECT_EQ(k.postings[i].warehouseColumn, QLatin1String(column)) << c.kind;
            EXPECT_EQ(std::tuple(k.postings[i].count, k.postings[i].money, k.postings[i].cosQty), std::tuple(count, money, cos))
                << c.kind;
        }
    }
    EXPECT_THROW(billKind(QStringLiteral("CKJH; DROP TABLE CKJH")), std::invalid_argument);
}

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
