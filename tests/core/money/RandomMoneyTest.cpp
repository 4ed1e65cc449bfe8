/*
 * Drives the money module through random receipts, payments, fee bills and advances, then
 * recomputes every stored figure from the audited bills. makeDocuments seeds the sales, returns,
 * purchases and opening balances that both tests settle against, and expectFiguresFollowTheRules
 * holds the final checks. One test runs 300 seeded random steps on one connection. The other lets
 * eight threads, each with its own connection, audit and cancel a fixed set of bills for a fixed
 * time. Both end with the same checks and run on each engine.
 */
#include "MoneyFixture.h"

#include "bills/BillStore.h"
#include "money/AdvanceBills.h"
#include "money/BankBalances.h"

#include <QElapsedTimer>
#include <QMutex>
#include <atomic>
#include <iostream>
#include <random>
#include <thread>

namespace {

using namespace kv;
using namespace kv::bills;
using kv::test::MoneyTest;

class RandomMoneyTest : public MoneyTest {
protected:
    // Documents on both sides for two customers and the supplier.
    QStringList makeDocuments()
    {
        QStringList codes;
        // Three rounds yield 20 codes. Each round adds, for each customer, a sales bill of 100
        // less 10 (so 90 due) and a return of 30, and for the supplier a purchase of 200 and a
        // purchase return of 40; the two openings follow the loops.
        for (int i = 1; i <= 3; ++i) {
            for (const char* partner : {"K00001", "K00002"}) {
                const QString p = QString::fromLatin1(partner);
                // The digit pair is the customer's last digit followed by the round, e.g. SX.23
                // for K00002 in round 3; own() reads that fourth character back.
                codes << QStringLiteral("SX.%1%2").arg(p.right(1)).arg(i) << QStringLiteral("ST.%1%2").arg(p.right(1)).arg(i);
                document("SXCH", codes[codes.size() - 2], p, "100", "10");
                document("SXTH", codes.last(), p, "30");
            }
            codes << QStringLiteral("JH.%1").arg(i) << QStringLiteral("TH.%1").arg(i);
            document("CKJH", codes[codes.size() - 2], "K00003", "200");
            document("CKTH", codes.last(), "K00003", "40");
        }
        // YS.1 is a receivable of 90 from K00001 and YF.1 a payable of 60 to K00003, both audited
        // so settlements can name them like any document.
        db().exec("INSERT INTO ZlInitMoney (BillCode, BillType, UnitCode, TheUnit, BillMoney, GetedMoney, IsSH) "
                  "VALUES ('YS.1', 1, 'K00001', '甲', 90, 0, TRUE), ('YF.1', 2, 'K00003', '丙', 60, 0, TRUE)");
        codes << "YS.1" << "YF.1";
        return codes;
    }

    // Every figure equals its rule over the audited bills: "更新余额" changes nothing, each
    // document's settled amount is what audited lines settle and lies within 0 .. due, and
    // each advance balance is its audited advances less what audited settlements took.
    void expectFiguresFollowTheRules()
    {
        EXPECT_EQ(money::rebuildBankMoney(db(), "张三"), 0);
        for (const char* t : {"SXCH", "SXTH", "CKJH", "CKTH", "ZlInitMoney"}) {
            const QString table = QString::fromLatin1(t);
            // Return lines carry negative ThisGet while the return's GetedMoney is positive, so a
            // -10 line on ST.11 must leave GetedMoney at 10.
            const QString sign = table.endsWith("TH") ? "-" : "";
            // Flags any row whose settled amount, rounded to four places, differs from the lines
            // of audited receipts and payments naming it, or lies outside 0 .. BillMoney less
            // NotGetMoney; openings have no NotGetMoney, so BillMoney alone bounds them.
            const auto bad = db().rows(QStringLiteral(
                "SELECT d.BillCode FROM %1 d WHERE ROUND(COALESCE(d.GetedMoney, 0) - %2(SELECT COALESCE(SUM(l.ThisGet), 0) FROM "
                "(SELECT BusBillCode, ThisGet, BillCode FROM SXSK_2 UNION ALL SELECT BusBillCode, ThisGet, BillCode FROM JHFK_2) l "
                "WHERE l.BusBillCode = d.BillCode AND (l.BillCode IN (SELECT BillCode FROM SXSK WHERE IsSH = TRUE) "
                "OR l.BillCode IN (SELECT BillCode FROM JHFK WHERE IsSH = TRUE))), 4) <> 0 "
                "OR d.GetedMoney < 0 OR d.GetedMoney > d.BillMoney %3")
                                           .arg(table, sign, table == "ZlInitMoney" ? "" : "- d.NotGetMoney"));
            EXPECT_TRUE(bad.isEmpty()) << t << " " << (bad.isEmpty() ? "" : bad[0].text("BillCode").toStdString());
        }
        // Type 1 advances are spent by receipts flagged IFYS, type 2 by payments flagged IFYF;
        // each customer's column must be non-negative and equal audited advances less the
        // GetedMoney of audited flagged settlements.
        for (const auto& [column, type, settle, flag] :
             {std::tuple{"YsMoney", 1, "SXSK", "IFYS"}, std::tuple{"YfMoney", 2, "JHFK", "IFYF"}}) {
            const auto bad = db().rows(QStringLiteral(
                "SELECT c.CusCode FROM ZlCustom c WHERE c.%1 < 0 OR ROUND(c.%1 - (SELECT COALESCE(SUM(yyMoney), 0) FROM YSYFMoney "
                "WHERE ISSH = TRUE AND BillType = %2 AND CusCode = c.CusCode) + (SELECT COALESCE(SUM(GetedMoney), 0) FROM %3 "
                "WHERE IsSH = TRUE AND %4 = TRUE AND UnitCode = c.CusCode), 4) <> 0")
                                           .arg(QString::fromLatin1(column)).arg(type).arg(QString::fromLatin1(settle), QString::fromLatin1(flag)));
            EXPECT_TRUE(bad.isEmpty()) << column;
        }
    }
};

// Random money operations, most of them allowed, some refused, in any order.
TEST_P(RandomMoneyTest, FiguresFollowTheRulesAfterRandomOperations)
{
    const QStringList docs = makeDocuments();
    // A fixed seed replays the same 300 steps on every run.
    std::mt19937 rng(13);
    const auto pick = [&](const auto& list) { return list[rng() % std::size(list)]; };
    struct Entry {
        const BillKind* kind; // null: an advance bill
        QString code;
    };
    std::vector<Entry> bills;
    // 90 settles a sales bill or YS.1 exactly, 120 overshoots any sales document and -5 is
    // negative, so some audits are refused; the repeats weight 10 and 25.5.
    const char* amounts[] = {"10", "25.5", "40", "10", "25.5", "90", "120", "-5"};
    // Mostly the partner's own documents; now and then another's, which the save refuses.
    const auto own = [&](const QString& partner) {
        QStringList out;
        // Supplier codes (JH, TH, YF) go only to K00003, YS.1 only to K00001, and the other codes
        // to the customer whose last digit matches the character after the dot. That gives seven
        // codes for K00001 and K00003 and six for K00002, so pick never gets an empty list.
        for (const QString& d : docs)
            if ((partner == "K00003") == (d.startsWith("JH") || d.startsWith("TH") || d.startsWith("YF"))
                && (partner == "K00003" || d == "YS.1" ? partner == "K00003" || partner == "K00001" : d.mid(3, 1) == partner.right(1)))
                out << d;
        return out;
    };
    for (int step = 0; step < 300; ++step) {
        const int op = rng() % 10;
        if (op < 3) {
            // A receipt or payment over one to three documents of one partner.
            const bool sales = rng() % 3 != 0;
            const QString partner = sales ? (rng() % 2 ? "K00001" : "K00002") : "K00003";
            QList<LineSpec> lines;
            for (int n = 1 + rng() % 3; n > 0; --n) {
                // One line in eight may name another partner's document, which the save refuses.
                const QString d = rng() % 8 == 0 ? pick(docs) : pick(own(partner));
                // Returns take negative lines, -10 as a rule; a drawn -5 becomes a positive 5
                // instead.
                const bool ret = d.startsWith("ST") || d.startsWith("TH");
                const char* a = pick(amounts);
                if (!lines.isEmpty() && std::any_of(lines.begin(), lines.end(), [&](const LineSpec& l) { return l.document == d; })) continue;
                lines << LineSpec{d, ret ? (a[0] == '-' ? "5" : "-10") : a};
            }
            // Account 1 or 2, with one receipt in four drawn from the advance; only accepted saves
            // are kept for later steps.
            const SaveResult r = saveSettle(sales ? SXSK : JHFK, partner, 1 + rng() % 2, rng() % 4 == 0, lines);
            if (r.outcome == Outcome::Done) bills.push_back({sales ? &SXSK : &JHFK, r.billCode});
        } else if (op < 4) {
            const bool income = rng() % 2;
            bills.push_back({income ? &SRDJ : &ZCDJ, saveFee(income ? SRDJ : ZCDJ, 1 + rng() % 2, pick(amounts))});
        } else if (op < 5) {
            money::AdvanceInput in{{}, 1 + int(rng() % 2), {}, 1 + int(rng() % 2), "王五", {}, pick(amounts), {}};
            in.CusCode = in.BillType == 1 ? "K00001" : "K00003";
            const money::MoneySave s = money::saveAdvance(*m_tdm, in, true);
            if (s.result.isOk()) bills.push_back({nullptr, s.billCode});
        } else if (!bills.empty()) {
            const Entry& e = bills[rng() % bills.size()];
            // Audit 3 in 6, cancel 2 in 6, delete 1 in 6; outcomes are ignored because refused
            // audits, cancels and deletes are part of the run.
            const int what = rng() % 6;
            if (!e.kind) {
                if (what < 3) money::auditAdvance(db(), e.code, "张三");
                else if (what < 5) money::cancelAdvance(db(), e.code, "张三");
                else money::deleteAdvance(db(), e.code, "张三");
            } else if (what < 3) {
                audit(*e.kind, e.code);
            } else if (what < 5) {
                cancel(*e.kind, e.code);
            } else {
                deleteBill(db(), *e.kind, e.code, "张三");
            }
        }
    }
    // These floors make sure the final checks cover real audited movements.
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM SXSK WHERE IsSH = TRUE").toInt() + db().scalar("SELECT COUNT(*) FROM JHFK WHERE IsSH = TRUE").toInt(), 5);
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM YSYFMoney WHERE ISSH = TRUE").toInt(), 1);
    expectFiguresFollowTheRules();
}

// Eight clients audit and cancel receipts, payments, advances and income and expense
// bills over the same accounts, partners and documents at once; the receipts together
// claim more than the documents owe, so the settlement checks race each other.
TEST_P(RandomMoneyTest, ConcurrentClientsKeepEveryFigureToItsRule)
{
    constexpr int kClients = 8;
    constexpr int kMillis = 2500;
    makeDocuments();
    struct Entry {
        const BillKind* kind;
        QString code;
    };
    std::vector<Entry> bills;
    // Four rounds give 28 bills whose claims exceed what is due: SX.11 gets 4 × (60 + 40) against
    // 90, ST.11 4 × -10 against 30, YS.1 4 × 30 against 90, JH.1 4 × 90 against 200 and YF.1 4 ×
    // 25 against 60.
    for (int i = 0; i < 4; ++i) {
        bills.push_back({&SXSK, saveSettle(SXSK, "K00001", 1, false, {{"SX.11", "60"}, {"ST.11", "-10"}}).billCode});
        // These receipts draw 70 each from the advance while each round's advance adds only 50, so
        // the advance balance checks race as well.
        bills.push_back({&SXSK, saveSettle(SXSK, "K00001", 2, true, {{"SX.11", "40"}, {"YS.1", "30"}}).billCode});
        bills.push_back({&JHFK, saveSettle(JHFK, "K00003", 1, i % 2, {{"JH.1", "90"}, {"YF.1", "25"}}).billCode});
        bills.push_back({&SRDJ, saveFee(SRDJ, 1 + i % 2, "15")});
        bills.push_back({&ZCDJ, saveFee(ZCDJ, 1, "7.5")});
        bills.push_back({nullptr, money::saveAdvance(*m_tdm, {{}, 1, {}, 1, "王五", "K00001", "50", {}}, true).billCode});
        bills.push_back({nullptr, money::saveAdvance(*m_tdm, {{}, 2, {}, 2, "王五", "K00003", "80", {}}, true).billCode});
    }
    QMutex mutex;
    QStringList errors;
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            try {
                // A connection per client lets the database's locking decide who waits.
                auto conn = test::openSameDatabase(db());
                std::mt19937 rng(c);
                QElapsedTimer timer;
                timer.start();
                while (timer.elapsed() < kMillis) {
                    const Entry& e = bills[rng() % bills.size()];
                    const bool auditIt = rng() % 2;
                    bool ok;
                    if (!e.kind) ok = (auditIt ? money::auditAdvance(*conn, e.code, "并发") : money::cancelAdvance(*conn, e.code, "并发")).isOk();
                    else ok = (auditIt ? auditBill(*conn, *e.kind, e.code, "并发") : cancelAudit(*conn, *e.kind, e.code, "并发")) == Outcome::Done;
                    done += ok;
                }
            } catch (const std::exception& ex) {
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(ex.what());
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(errors, QStringList{});
    std::cout << "[          ] " << done << " money audits and cancels done by " << kClients << " clients\n";
    EXPECT_GT(done.load(), 20);
    expectFiguresFollowTheRules();
}

INSTANTIATE_ON_BOTH_ENGINES(RandomMoneyTest);

} // namespace
