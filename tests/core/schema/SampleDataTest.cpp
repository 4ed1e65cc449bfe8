/*
 * Generates a sample account set at chosen sizes and checks several things: the counts, bill
 * numbers and last day it reports and writes, that each bill header's money equals the sum of its
 * lines, and that stock matches exactly the audited lines. It runs on both engines.
 */
#include "DbFixture.h"
#include "StockCheck.h"
#include "SampleData.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::db;
using namespace kv::db::schema;

namespace {

class SampleDataTest : public kv::test::DbTest {};

TEST_P(SampleDataTest, FillsBillsWhoseLinesAddUpToTheirHeaders)
{
    // With 1003 lines at 10 per bill there are 100 full bills and one of 3 lines, 101 in all,
    // split into 51 purchases (CKJH) and 50 sales (SXCH).
    SampleSizes sizes;
    sizes.goods = 50;
    sizes.partners = 7;
    sizes.lines = 1003;
    sizes.linesPerBill = 10;
    sizes.billsPerDay = 8;
    const SampleCounts c = generateSampleData(db(), sizes);
    EXPECT_EQ(c.bills, 101);
    EXPECT_EQ(c.lines, 1003);
    // Bills are dated 8 per day for each kind, so the 51st purchase follows 48 on days 1 to 6 and
    // is the 3rd of day 7.
    EXPECT_EQ(c.lastDay, QDate(2015, 1, 7)); // bill 101 is the 51st purchase, the 3rd of day 7

    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlSpInfo").toInt(), 50);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlCustom").toInt(), 7);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CKJH").toInt(), 51);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXCH").toInt(), 50);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CKJH_2").toInt() + db().scalar("SELECT COUNT(*) FROM SXCH_2").toInt(), 1003);
    // Numbers start again each day, so day 2's purchases end at -00008.
    EXPECT_EQ(db().scalar("SELECT MAX(BillCode) FROM CKJH WHERE BillCode LIKE 'JH.20150102%'").toString(), "JH.20150102-00008");
    // The last purchase holds the 3 lines left over after 100 full bills.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CKJH_2 WHERE BillCode=:c", {{"c", "JH.20150107-00003"}}).toInt(), 3);
    // Every header's amount is the sum of its lines, to the ten-thousandth.
    for (const char* kind : {"CKJH", "SXCH"}) {
        const QString sql = QStringLiteral(
            "SELECT COUNT(*) FROM %1 h "
            "WHERE ROUND(h.BillMoney - (SELECT SUM(l.SpMoney) FROM %1_2 l WHERE l.BillCode=h.BillCode), 4) <> 0")
                                .arg(kind);
        EXPECT_EQ(db().scalar(sql).toInt(), 0) << kind;
    }
    EXPECT_TRUE(db().exists("SELECT * FROM CKJH_2 l JOIN ZlSpInfo s ON s.SpCode=l.SpCode"));
    // Stock holds what the audited bills posted, and only those: each audited line counts.
    EXPECT_TRUE(test::stockRowsOffAuditedLines(db()).isEmpty());
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM StockInfo WHERE SpCount <> 0").toInt(), 0);
    // Some purchases stay unaudited, so the stock check above has lines it must leave out.
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM CKJH WHERE IsSH=FALSE").toInt(), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(SampleDataTest);

} // namespace
