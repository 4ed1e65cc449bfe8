// A client killed with SIGKILL at any moment of saving, auditing, cancelling or deleting a
// bill leaves every bill whole or absent, the audited bills and only they posted, and the
// stock the signed sum of the audited lines.

#include "TradeFixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

using namespace kv;

namespace {

class KillTest : public test::TradeTest {
protected:
    int count(const QString& sql) { return db().scalar(sql).toInt(); }

    void expectConsistent()
    {
        for (const char* kind : {"CKJH", "SXCH"}) {
            SCOPED_TRACE(kind);
            const QString h = QString::fromLatin1(kind);
            // Whole or absent: three lines to every header, no line without its header, and
            // the header's total the sum of its lines.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 h WHERE (SELECT COUNT(*) FROM %1_2 l WHERE l.BillCode=h.BillCode)<>3").arg(h)), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1_2 l WHERE NOT EXISTS (SELECT 1 FROM %1 h WHERE h.BillCode=l.BillCode)").arg(h)), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 h WHERE ABS(COALESCE(h.BillMoney,0)-(SELECT SUM(l.SpMoney) FROM %1_2 l WHERE l.BillCode=h.BillCode))>0.00005").arg(h)), 0);
        }
        // Posted exactly by the audited bills: purchases in, sales out.
        for (const char* code : {"S00001", "S00002", "S00003"}) {
            SCOPED_TRACE(code);
            const db::Params p{{"c", code}};
            const Currency in = Currency::fromVariant(db().scalar(
                "SELECT COALESCE(SUM(l.SpQty),0) FROM CKJH_2 l JOIN CKJH h ON h.BillCode=l.BillCode WHERE h.IsSH=TRUE AND l.SpCode=:c", p));
            const Currency out = Currency::fromVariant(db().scalar(
                "SELECT COALESCE(SUM(l.SpQty),0) FROM SXCH_2 l JOIN SXCH h ON h.BillCode=l.BillCode WHERE h.IsSH=TRUE AND l.SpCode=:c", p));
            const Currency stock = Currency::fromVariant(db().scalar("SELECT COALESCE(SUM(SpCount),0) FROM StockInfo WHERE SpCode=:c", p));
            EXPECT_EQ(stock, in - out) << stock.toString().toStdString() << " != " << (in - out).toString().toStdString();
        }
    }
};

TEST_P(KillTest, AKilledClientLeavesEveryBillWholeAndTheStockItsAuditedSum)
{
    const QString worker = QStringLiteral(KV_BILL_WORKER);
    const QStringList args = {engine() == db::Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"), db().location(),
                              m_dir.path()};
    int operations = 0;
    for (int round = 0; round < 15; ++round) {
        QProcess p;
        p.start(worker, args);
        ASSERT_TRUE(p.waitForStarted(10000));
        // Killed only once it works, at a random moment after that.
        while (p.state() == QProcess::Running && !p.canReadLine()) p.waitForReadyRead(100);
        ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
        QThread::msleep(QRandomGenerator::global()->bounded(20, 400));
        p.kill(); // SIGKILL
        p.waitForFinished(10000);
        operations += int(p.readAllStandardOutput().count('\n'));
        expectConsistent();
        if (HasFailure()) break;
    }
    // Enough happened for the kills to have met work in progress.
    EXPECT_GT(operations, 30);
    EXPECT_GT(count("SELECT COUNT(*) FROM CKJH WHERE IsSH=TRUE") + count("SELECT COUNT(*) FROM SXCH WHERE IsSH=TRUE"), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(KillTest);

} // namespace
