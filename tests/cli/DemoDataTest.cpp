// The demonstration set: a shop's worth of master data and a month of bills of every kind,
// its stock exactly what the audited bills posted and never below zero, its balances what
// the money bills' rules make of them.

#include "DbFixture.h"
#include "StockCheck.h"
#include "app/AppContext.h"
#include "cli/DemoData.h"
#include "money/BankBalances.h"
#include "bills/BillDraft.h"
#include "bills/Orders.h"
#include "bills/SaveAndAudit.h"
#include "queries/OrderStock.h"
#include "queries/Suggestions.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace kv;

namespace {

class DemoDataTest : public test::DbTest {};

TEST_P(DemoDataTest, MasterDataAndBillsOfAShop)
{
    m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
    cli::DemoOptions options;
    options.lastDay = QDate(2026, 3, 31);
    options.months = 1;
    const cli::DemoCounts n = cli::fillDemoAccountSet(*m_tdm, options);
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

    // A new bill starts with the counter clerk as handler and the main warehouse.
    EXPECT_EQ(m_tdm->settings.defaultEmployee(), QStringLiteral("张伟"));
    EXPECT_TRUE(m_tdm->GetDefaultCK().endsWith(QStringLiteral(")总仓库"))) << m_tdm->GetDefaultCK().toStdString();
    // No account is ever overdrawn: its opening balance and the audited movements up to any
    // day (what came in that day first) never fall below zero.
    QHash<int, Currency> balance;
    for (const db::Row& r : db().rows("SELECT iID, BankInitMoney FROM ZlBank")) balance[r.integer("iID")] = r.money("BankInitMoney");
    QHash<int, Currency> lowest = balance;
    for (const db::Row& m : db().rows("SELECT BankID, dDate, Amount FROM ("
                                      " SELECT BankID, dDate, BillMoney AS Amount FROM SRDJ WHERE IsSH = TRUE"
                                      " UNION ALL SELECT BankID, dDate, 0 - BillMoney FROM ZCDJ WHERE IsSH = TRUE"
                                      " UNION ALL SELECT BankID, dDate, GetedMoney FROM SXSK WHERE IsSH = TRUE AND IFYS = FALSE"
                                      " UNION ALL SELECT BankID, dDate, 0 - GetedMoney FROM JHFK WHERE IsSH = TRUE AND IFYF = FALSE"
                                      " UNION ALL SELECT BankID, dDate, yyMoney FROM YSYFMoney WHERE IsSH = TRUE AND BillType = 1"
                                      " UNION ALL SELECT BankID, dDate, 0 - yyMoney FROM YSYFMoney WHERE IsSH = TRUE AND BillType = 2"
                                      ") m ORDER BY dDate, Amount DESC")) {
        const int bank = m.integer("BankID");
        balance[bank] = balance.value(bank) + m.money("Amount");
        lowest[bank] = std::min(lowest.value(bank), balance[bank]);
    }
    for (auto i = lowest.cbegin(); i != lowest.cend(); ++i)
        EXPECT_GE(i.value(), Currency()) << "account " << i.key() << " down to " << i.value().toString().toStdString();

    // Stock is what the audited bills moved, and nothing was sold that was not there.
    EXPECT_TRUE(test::stockRowsOffAuditedLines(db()).isEmpty());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM StockInfo WHERE SpCount < 0").toInt(), 0);

    // A name never says twice what its brand already says (可口可乐, not 可口可乐可乐).
    for (const db::Row& r : db().rows("SELECT SpName, SpPinPai FROM ZlSpInfo")) {
        const QString brand = r.text("SpPinPai"), rest = r.text("SpName").mid(brand.size());
        EXPECT_FALSE(!brand.isEmpty() && !rest.isEmpty() && brand.endsWith(rest.front())) << r.text("SpName").toStdString();
    }
}

// The demonstration's orders: one delivered by two sales-outs (已完成), one in part; the
// delivered quantities are what the audited bills' linked lines say; the goods an open
// order promises away are suggested, and receiving the purchase orders made from the
// suggestions brings them between their limits.
TEST_P(DemoDataTest, OrdersDeliveredAndSuggested)
{
    m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
    cli::DemoOptions options;
    options.lastDay = QDate(2026, 3, 31);
    options.months = 1;
    cli::fillDemoAccountSet(*m_tdm, options);
    const bills::BillKind& xsdd = bills::billKind(QStringLiteral("XSDD"));
    QStringList states;
    for (const db::Row& r : db().rows("SELECT BillCode FROM XSDD ORDER BY BillCode"))
        states << bills::orderStateText(*bills::orderState(db(), xsdd, r.text("BillCode")));
    EXPECT_EQ(states, QStringList({"已完成", "部分执行", "未执行", "未执行"}));
    const QString done = db().scalar("SELECT MIN(BillCode) FROM XSDD").toString();
    EXPECT_EQ(db().scalar("SELECT COUNT(DISTINCT k.BillCode) FROM BillOrderLink k JOIN SXCH b ON b.BillCode = k.BillCode "
                          "WHERE b.IsSH = TRUE AND k.OrderCode = :c", {{"c", done}}).toInt(), 2);
    EXPECT_EQ(bills::rebuildDeliveries(db(), "admin"), 0);

    app::ScopedClock clock(QDateTime(options.lastDay, QTime(18, 0)));
    QList<queries::Suggestion> suggested;
    for (const queries::Suggestion& s : queries::purchaseSuggestions(db(), queries::suggestOptions(*m_tdm)))
        if (!s.supplierCode.isEmpty()) suggested << s;
    ASSERT_FALSE(suggested.isEmpty());
    EXPECT_GT(std::count_if(suggested.cbegin(), suggested.cend(), [](const queries::Suggestion& s) { return !s.promised.isZero(); }), 0);
    QStringList made;
    ASSERT_FALSE(queries::makePurchaseOrders(*m_tdm, suggested, &made));
    const bills::BillKind& in = bills::billKind(QStringLiteral("CKJH"));
    for (const QString& code : made) {
        bills::BillDraft d(*m_tdm, in);
        d.newBill();
        ASSERT_FALSE(bills::fillFromOrders(d, {code}));
        ASSERT_TRUE(bills::saveAndAudit(*m_tdm, in, d.toBill(), true, true).audited()) << code.toStdString();
    }
    const auto stock = queries::orderStock(db());
    for (const queries::Suggestion& s : suggested) {
        const queries::OrderStock now = stock.value({s.stockId, s.spCode});
        EXPECT_GE(now.available() + now.expected, s.low) << s.spCode.toStdString();
        EXPECT_LE(now.available() + now.expected, s.high) << s.spCode.toStdString();
    }
}

// The demo as `korvelta-cli demo` makes it, three months long: by its end some customers
// owe past their terms, and the orders are still turned into sales-outs (the demo's
// administrator may sell past the credit; each such sale is logged).
TEST_P(DemoDataTest, ThreeMonthsWithCustomersPastTheirTerms)
{
    m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
    cli::DemoOptions options;
    options.lastDay = QDate(2026, 12, 14);
    const cli::DemoCounts n = cli::fillDemoAccountSet(*m_tdm, options);
    EXPECT_GT(n.bills, 300);
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM XSDD").toInt(), 0);
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '超额审核%'").toInt(), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(DemoDataTest);

} // namespace
