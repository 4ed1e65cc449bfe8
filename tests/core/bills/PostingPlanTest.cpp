// The statements of saving and auditing a bill read StockInfo and the bill tables through
// their indexes, whatever the planner statistics say: a set analysed while nearly empty
// must not make posting read whole tables once history has grown.

#include "TradeFixture.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "db/schema/TableDef.h"

#include <QRegularExpression>
#include <QSet>

using namespace kv;
using namespace kv::bills;

namespace {

class PostingPlanTest : public test::TradeTest {
protected:
    // Tables posting must never read whole: the stock and every bill table.
    static bool guarded(const QString& table)
    {
        const QString t = table.toLower();
        if (t == QLatin1String("stockinfo")) return true;
        for (const char* kind : {"ckjh", "ckth", "sxch", "sxth", "sprk", "spck", "kcpd", "ckdb"})
            if (t == QLatin1String(kind) || t == QLatin1String(kind) + QLatin1String("_2")) return true;
        return false;
    }

    // The plan lines of the statement that read a guarded table whole.
    QStringList scans(const QString& sql)
    {
        db::Params unbound;
        for (const QString& name : db::toPositional(sql).names) unbound.insert(name, QVariant());
        QStringList out;
        static const QRegularExpression scan(QStringLiteral("^SCAN (\\w+)"));
        for (const db::Row& r : db().rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, unbound)) {
            const QString detail = r.text(QStringLiteral("detail"));
            const auto m = scan.match(detail);
            if (m.hasMatch() && guarded(m.captured(1))) out << detail;
        }
        return out;
    }
};

TEST_P(PostingPlanTest, SaveAuditAndCancelReadTheStockAndBillsByIndexOnStaleStatistics)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "the statistics and plans are SQLite's";
    // A few bills audited, then the statistics of this nearly empty set.
    for (int i = 0; i < 3; ++i) {
        const QString code = save(CKJH, 1, {{"S00001", "5", "10"}, {"S00002", "2", "4"}});
        ASSERT_EQ(auditBill(db(), CKJH, code, "张三"), Outcome::Done);
    }
    db().exec("ANALYZE");

    QStringList statements;
    db().setStatementObserver([&](const QString& sql) {
        if (!statements.contains(sql)) statements << sql;
    });
    PostingRules rules;
    rules.forbidNegativeStock = true;
    for (const BillKind* kind : {&CKJH, &SXCH, &CKTH, &SXTH}) {
        const QString code = save(*kind, 1, {{"S00001", "1", "10"}, {"S00002", "1", "4"}});
        ASSERT_EQ(auditBill(db(), *kind, code, "张三", rules), Outcome::Done) << kind->code.toStdString();
        ASSERT_EQ(cancelAudit(db(), *kind, code, "张三", rules), Outcome::Done) << kind->code.toStdString();
    }
    db().setStatementObserver({});
    ASSERT_FALSE(statements.isEmpty());
    for (const QString& sql : statements) EXPECT_EQ(scans(sql).join("; ").toStdString(), "") << sql.toStdString();
}

INSTANTIATE_ON_BOTH_ENGINES(PostingPlanTest);

} // namespace
