#include "MoneyFixture.h"

#include "bills/BillStore.h"
#include "money/BankBalances.h"
#include "money/OpenDocuments.h"

namespace {

using namespace kv;
using namespace kv::money;
using kv::test::MoneyTest;

class BankTest : public MoneyTest {};

// The rebuild writes the signed sum of the audited movements into every account: 0 for
// an account without any, a receipt with a null IFYS counted as by bank, unaudited bills
// and receipts from the advance left out.
TEST_P(BankTest, RebuildWritesEveryAccountFromItsAuditedMovements)
{
    document("SXCH", "SX.1", "K00001", "1000");
    const QString sr = saveFee(SRDJ, 1, "300");
    ASSERT_EQ(audit(SRDJ, sr), bills::Outcome::Done);
    saveFee(ZCDJ, 1, "999"); // unaudited
    const auto sk = saveSettle(SXSK, "K00001", 1, false, {{"SX.1", "120.5"}});
    ASSERT_EQ(audit(SXSK, sk.billCode), bills::Outcome::Done);
    db().exec("UPDATE SXSK SET IFYS = NULL");
    advance(2, "K00003", 1, "20");
    const QString rebuilt = bank(1);
    EXPECT_EQ(rebuilt, "400.5000");

    db().exec("UPDATE ZlBank SET BankMoney = 77 WHERE iID = 2");   // no movement at all
    db().exec("UPDATE ZlBank SET BankMoney = NULL WHERE iID = 1");
    EXPECT_EQ(rebuildBankMoney(db(), "张三"), 2);
    EXPECT_EQ(bank(1), rebuilt);
    EXPECT_EQ(bank(2), "0.0000");
    EXPECT_EQ(rebuildBankMoney(db(), "张三"), 0);
}

// The ledger lists the audited movements of the period, of one account or all, with
// the signs of the rule; a receipt from the advance is no movement.
TEST_P(BankTest, LedgerListsAuditedMovementsOfThePeriodAndAccount)
{
    document("SXCH", "SX.1", "K00001", "1000");
    const QString sr = saveFee(SRDJ, 1, "300");
    const QString zc = saveFee(ZCDJ, 1, "100");
    const QString other = saveFee(SRDJ, 2, "50");
    for (const auto& [k, c] : {std::pair{&SRDJ, sr}, {&ZCDJ, zc}, {&SRDJ, other}}) ASSERT_EQ(audit(*k, c), bills::Outcome::Done);
    advance(1, "K00001", 1, "40");
    const auto fromAdvance = saveSettle(SXSK, "K00001", 1, true, {{"SX.1", "40"}});
    ASSERT_EQ(audit(SXSK, fromAdvance.billCode), bills::Outcome::Done);
    db().exec("UPDATE SRDJ SET dDate = :d WHERE BillCode = :c", {{"d", QDate(2015, 2, 28)}, {"c", other}});

    const auto ledger = [&](QDate from, QDate to, int account) {
        const grid::ListQuery q = bankLedgerListQuery(from, to, account);
        QStringList out;
        for (const auto& r : db().rows(q.select + " ORDER BY dDate, BillCode", q.params))
            out << QStringLiteral("%1 %2 %3").arg(r.text("Kind"), r.integer("BankID") == 1 ? "A" : "B", r.money("Amount").toSqlText());
        return out;
    };
    EXPECT_EQ(ledger(QDate(2015, 3, 1), QDate(2015, 3, 31), 1),
              QStringList({"预收款项 A 40.0000", "日常收入 A 300.0000", "日常支出 A -100.0000"}));
    EXPECT_EQ(ledger(QDate(2015, 2, 1), QDate(2015, 3, 12), 0).size(), 4);
    EXPECT_EQ(ledger(QDate(2015, 2, 28), QDate(2015, 2, 28), 2), QStringList({"日常收入 B 50.0000"}));
    EXPECT_TRUE(ledger(QDate(2015, 3, 13), QDate(2015, 3, 31), 0).isEmpty());
}

// The ledger is generated from the kinds' postings, the ones the audit applies: a posting
// changed in the data moves the ledger with it.
TEST_P(BankTest, TheLedgerFollowsThePostingsData)
{
    const QString sr = saveFee(SRDJ, 1, "300");
    ASSERT_EQ(audit(SRDJ, sr), bills::Outcome::Done);
    advance(2, "K00003", 1, "20");
    const auto movements = [&](const QList<const bills::BillKind*>& kinds) {
        QStringList out;
        for (const auto& r : db().rows("SELECT Kind, Amount FROM (" + bankMovementsSql(kinds, {}) + ") m ORDER BY BillCode"))
            out << r.text("Kind") + " " + r.money("Amount").toSqlText();
        return out;
    };
    EXPECT_EQ(movements(bills::postingKinds()), QStringList({"预付款项 -20.0000", "日常收入 300.0000"}));

    QList<bills::BillKind> changed;
    for (const bills::BillKind* k : bills::postingKinds()) changed << *k;
    for (bills::BillKind& k : changed) {
        for (bills::BalancePosting& b : k.balances)
            if (k.code == "SRDJ" && b.table == "ZlBank") b.sign = -1;
        if (k.kindText == "RF") k.bankLabel = "付出预付";
    }
    QList<const bills::BillKind*> kinds;
    for (const bills::BillKind& k : changed) kinds << &k;
    EXPECT_EQ(movements(kinds), QStringList({"付出预付 -20.0000", "日常收入 -300.0000"}));
    EXPECT_EQ(bank(1), "280.0000"); // what the audits moved, as the unchanged ledger says
}

// What each partner owes and is owed, from the open documents and the advance balances.
TEST_P(BankTest, PartnerBalancesAddOpenDocumentsOnBothSides)
{
    document("SXCH", "SX.1", "K00001", "1000", "100");
    document("SXTH", "ST.1", "K00001", "30");
    document("CKJH", "JH.1", "K00003", "70");
    advance(2, "K00003", 1, "20");
    const auto rows = partnerBalances(db());
    QStringList got;
    for (const auto& r : rows)
        got << QStringLiteral("%1 %2 %3 %4").arg(r.text("CusCode"), r.money("Receivable").toSqlText(), r.money("Payable").toSqlText(),
                                                 r.money("YfMoney").toSqlText());
    EXPECT_EQ(got, QStringList({"K00001 870.0000 0.0000 0.0000", "K00003 0.0000 70.0000 20.0000"}));
}

INSTANTIATE_ON_BOTH_ENGINES(BankTest);

} // namespace
