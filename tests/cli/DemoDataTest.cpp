// The demonstration set: a shop's worth of master data and a month of bills of every kind,
// its stock exactly what the audited bills posted and never below zero, its balances what
// the money bills' rules make of them.

#include "DbFixture.h"
#include "app/AppContext.h"
#include "cli/DemoData.h"
#include "money/BankBalances.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

class DemoDataTest : public test::DbTest {};

TEST_P(DemoDataTest, MasterDataAndBillsOfAShop)
{
    tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
    cli::DemoOptions options;
    options.lastDay = QDate(2026, 3, 31);
    options.months = 1;
    const cli::DemoCounts n = cli::fillDemoAccountSet(*tdm, options);
    EXPECT_GT(n.goods, 200);
    EXPECT_EQ(n.partners, 40);
    EXPECT_GT(n.bills, 100);
    EXPECT_LT(n.audited, n.bills);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlCKInfo").toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlBank").toInt(), 4);
    EXPECT_EQ(db().scalar("SELECT COUNT(DISTINCT SpSN) FROM ZlSpInfo").toInt(), n.goods);
    EXPECT_EQ(db::toDateTime(db().scalar("SELECT MIN(dDate) FROM SXCH")).date(), QDate(2026, 3, 2));
    // Every report has something to show: each kind of bill, audited, and the money records.
    for (const char* kind : {"CKJH", "CKTH", "SXCH", "SXTH", "SPRK", "SPCK", "CKDB", "KCPD", "SXSK", "JHFK", "SRDJ", "ZCDJ"})
        EXPECT_GT(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IsSH = TRUE").arg(QString::fromLatin1(kind))).toInt(), 0) << kind;
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM YSYFMoney WHERE IsSH = TRUE AND BillType = 1").toInt(), 0);
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM YSYFMoney WHERE IsSH = TRUE AND BillType = 2").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlInitMoney").toInt(), 6);
    // Bills settled wholly and in part, and a receipt taken from an advance.
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM SXCH WHERE IsSH = TRUE AND GetedMoney = BillMoney - NotGetMoney AND GetedMoney > 0").toInt(), 0);
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM SXCH WHERE IsSH = TRUE AND GetedMoney > 0 AND GetedMoney < BillMoney - NotGetMoney").toInt(), 0);
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM SXSK WHERE IsSH = TRUE AND IFYS = TRUE").toInt(), 0);
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM ZlInitMoney WHERE GetedMoney > 0").toInt(), 0);
    // The balances are what their rules say: a rebuild changes no account, no document is
    // settled beyond what it is due and no advance balance is below zero.
    EXPECT_EQ(money::rebuildBankMoney(db(), "admin"), 0);
    for (const char* table : {"SXCH", "SXTH", "CKJH", "CKTH"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GetedMoney < 0 OR GetedMoney > BillMoney - NotGetMoney")
                                  .arg(QString::fromLatin1(table))).toInt(), 0) << table;
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlInitMoney WHERE GetedMoney < 0 OR GetedMoney > BillMoney").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlCustom WHERE YsMoney < 0 OR YfMoney < 0").toInt(), 0);

    // Stock is what the audited bills moved, and nothing was sold that was not there.
    const QString moved = QStringLiteral(
        "SELECT h.CKid AS ck, l.SpCode AS code, SUM(l.SpQty * %2) AS q FROM %1 h JOIN %1_2 l ON l.BillCode=h.BillCode "
        "WHERE h.IsSH=TRUE GROUP BY h.CKid, l.SpCode");
    const QString transferred = QStringLiteral(
        "SELECT h.%1 AS ck, l.SpCode AS code, SUM(l.SpQty * %2) AS q FROM CKDB h JOIN CKDB_2 l ON l.BillCode=h.BillCode "
        "WHERE h.IsSH=TRUE GROUP BY h.%1, l.SpCode");
    const QString all = moved.arg("CKJH", "1") + " UNION ALL " + moved.arg("CKTH", "-1") + " UNION ALL " + moved.arg("SXCH", "-1")
                        + " UNION ALL " + moved.arg("SXTH", "1") + " UNION ALL " + moved.arg("SPRK", "1") + " UNION ALL "
                        + moved.arg("SPCK", "-1") + " UNION ALL " + moved.arg("KCPD", "1") + " UNION ALL " + transferred.arg("OutCK", "-1")
                        + " UNION ALL " + transferred.arg("InCK", "1");
    const auto mismatched = db().rows(
        "SELECT s.StockID, s.SpCode FROM StockInfo s LEFT JOIN (SELECT ck, code, SUM(q) AS q FROM (" + all
        + ") m GROUP BY ck, code) t ON t.ck=s.StockID AND t.code=s.SpCode WHERE ABS(s.SpCount - COALESCE(t.q, 0)) > 0.00005");
    EXPECT_TRUE(mismatched.isEmpty());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockInfo WHERE SpCount < 0").toInt(), 0);

    // A name never says twice what its brand already says (可口可乐, not 可口可乐可乐).
    for (const db::Row& r : db().rows("SELECT SpName, SpPinPai FROM ZlSpInfo")) {
        const QString brand = r.text("SpPinPai"), rest = r.text("SpName").mid(brand.size());
        EXPECT_FALSE(!brand.isEmpty() && !rest.isEmpty() && brand.endsWith(rest.front())) << r.text("SpName").toStdString();
    }
}

INSTANTIATE_ON_BOTH_ENGINES(DemoDataTest);

} // namespace
