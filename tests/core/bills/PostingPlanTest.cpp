// Every statement that saving, auditing and cancelling a bill of any kind runs reads the
// tables that grow with history through an index, whatever the planner statistics say: a
// set analysed while nearly empty must not make posting read whole tables once it has grown.
//
// SQLite plans from the statistics ANALYZE left, so the set is analysed with one bill of
// each kind in it and every statement's plan is read as it ran. A server scales the row
// counts ANALYZE saw by the tables' present size; there the statistics are set to what a
// large history analysed while nearly empty would show.

#include "TradeFixture.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "db/schema/TableDef.h"
#include "money/AdvanceBills.h"
#include "money/OpenDocuments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace kv;
using namespace kv::bills;

namespace {

struct Statement {
    QString sql;
    db::Params params; // as it first ran
};

class PostingPlanTest : public test::TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db().exec("INSERT INTO ZlBank (BankName, BankCode, BankMoney, BankInitMoney) VALUES ('工商银行', '6222-01', 1000, 1000)");
        db().exec("INSERT INTO ZlFeeClass (FeeName) VALUES ('房租')");
    }

    // Tables whose size does not follow the bills: a whole read of them costs nothing.
    static inline const QStringList kSmallTables{"zlckinfo", "zlbank", "zlfeeclass", "sysversion"};
    static bool small(const QString& table) { return kSmallTables.contains(table.toLower()); }

    static bool known(const QString& table)
    {
        for (const db::schema::TableDef& t : db::schema::accountSetTables())
            if (t.name.compare(table, Qt::CaseInsensitive) == 0) return true;
        return false;
    }

    Bill goodsBill(const QString& person, QVariantMap header, const QList<QVariantMap>& lines)
    {
        Bill b;
        b.header = std::move(header);
        b.header.insert(person, QStringLiteral("王五"));
        b.header.insert("dDate", QDate(2015, 3, 12));
        int sh = 0;
        for (QVariantMap v : lines) {
            v.insert("SpName", QStringLiteral("商品"));
            b.lines.append(BillLine{++sh, v});
        }
        return b;
    }

    QString settle(const BillKind& kind, const QString& partner, const QString& document)
    {
        Bill b;
        b.header = {{kind.personColumn, QStringLiteral("王五")}, {"UnitCode", partner}, {"TheUnit", partner},
                    {"dDate", QDate(2015, 3, 12)}, {"BankID", 1}, {"BankName", QStringLiteral("工商银行")}};
        b.lines = {BillLine{1, {{"BusBillCode", document}, {"BillType", money::settledTypeOf(document)}, {"ThisGet", "3"}}}};
        return saveNewBill(*m_tdm, kind, b).billCode;
    }

    QString fee(const BillKind& kind)
    {
        Bill b;
        b.header = {{kind.personColumn, QStringLiteral("王五")}, {"dDate", QDate(2015, 3, 12)}, {"BankID", 1}};
        b.lines = {BillLine{1, {{"FeeName", QStringLiteral("房租")}, {"FeeMoney", "20"}}}};
        return saveNewBill(*m_tdm, kind, b).billCode;
    }

    QString advance(int type, const QString& partner)
    {
        money::AdvanceInput in;
        in.BillType = type;
        in.BankID = 1;
        in.yyMan = QStringLiteral("王五");
        in.CusCode = partner;
        in.amount = "5";
        const money::MoneySave saved = money::saveAdvance(*m_tdm, in, true);
        EXPECT_TRUE(saved.result.isOk()) << saved.result.message.toStdString();
        return saved.billCode;
    }

    // Saves, audits and cancels one bill of every kind (and an advance either way), with
    // negative stock forbidden; the trade bills are settled in part, and the receipt and
    // payment deleted before those are cancelled.
    void postEveryKind()
    {
        PostingRules rules;
        rules.forbidNegativeStock = true;
        QList<std::pair<const BillKind*, QString>> audited;
        const auto post = [&](const BillKind& kind, const QString& code) {
            ASSERT_FALSE(code.isEmpty()) << kind.code.toStdString();
            ASSERT_EQ(auditBill(db(), kind, code, "张三", rules), Outcome::Done) << kind.code.toStdString();
            audited.prepend({&kind, code});
        };
        const QString in = save(CKJH, 1, {{"S00001", "10", "10"}, {"S00002", "10", "4"}});
        post(CKJH, in);
        post(CKTH, save(CKTH, 1, {{"S00001", "1", "10"}}));
        const QString out = save(SXCH, 1, {{"S00001", "2", "15"}, {"S00002", "1", "6"}});
        post(SXCH, out);
        post(SXTH, save(SXTH, 1, {{"S00001", "1", "15"}}));
        post(billKind("SPRK"), saveNewBill(*m_tdm, billKind("SPRK"),
                                           goodsBill("RKMan", {{"CKid", 1}, {"InOutType", QStringLiteral("赠品")}},
                                                     {{{"SpCode", "S00003"}, {"SpQty", "5"}, {"SpPrice", "3"}, {"SpMoney", "15"}}}))
                                   .billCode);
        post(billKind("SPCK"), saveNewBill(*m_tdm, billKind("SPCK"),
                                           goodsBill("CKMan", {{"CKid", 1}, {"InOutType", QStringLiteral("领用")}},
                                                     {{{"SpCode", "S00003"}, {"SpQty", "1"}, {"SpPrice", "3"}, {"SpMoney", "3"}}}))
                                   .billCode);
        post(billKind("CKDB"), saveNewBill(*m_tdm, billKind("CKDB"),
                                           goodsBill("DBMan", {{"OutCK", 1}, {"InCK", 2}, {"OutCKName", QStringLiteral("总仓")},
                                                               {"InCKName", QStringLiteral("门店")}},
                                                     {{{"SpCode", "S00002"}, {"SpQty", "2"}, {"SpPrice", "4"}, {"SpMoney", "8"}}}))
                                   .billCode);
        post(billKind("KCPD"), saveNewBill(*m_tdm, billKind("KCPD"),
                                           goodsBill("PDMan", {{"CKid", 2}},
                                                     {{{"SpCode", "S00002"}, {"SpPDQty", "1"}, {"SpSysQty", "2"}, {"SpQty", "-1"}}}))
                                   .billCode);
        post(billKind("JHFK"), settle(billKind("JHFK"), "K00001", in));
        post(billKind("SXSK"), settle(billKind("SXSK"), "K00002", out));
        post(billKind("SRDJ"), fee(billKind("SRDJ")));
        post(billKind("ZCDJ"), fee(billKind("ZCDJ")));
        for (int type : {1, 2}) {
            const QString code = advance(type, "K00002");
            ASSERT_TRUE(money::auditAdvance(db(), code, "张三").isOk());
            ASSERT_TRUE(money::cancelAdvance(db(), code, "张三").isOk());
        }
        for (const auto& [kind, code] : audited) {
            ASSERT_EQ(cancelAudit(db(), *kind, code, "张三", rules), Outcome::Done) << kind->code.toStdString();
            // A receipt or payment keeps its documents audited until it is gone.
            if (kind->family == BillFamily::Settle) ASSERT_EQ(deleteBill(db(), *kind, code, "张三"), Outcome::Done);
        }
    }

    // The statements one round of postEveryKind runs, each once with the values it first had.
    QList<Statement> statementsOfPosting()
    {
        QList<Statement> out;
        QSet<QString> seen;
        db().setBoundStatementObserver([&](const QString& sql, const db::Params& params) {
            if (!seen.contains(sql)) out.append({sql, params});
            seen.insert(sql);
        });
        postEveryKind();
        db().setBoundStatementObserver({});
        return out;
    }

    // The server is made to plan as for a large history analysed when it was nearly empty:
    // no column statistics, and a million rows in each page of every table that grows.
    void believeHistoryLarge()
    {
        ASSERT_TRUE(db().scalar("SELECT rolsuper FROM pg_roles WHERE rolname = current_user").toBool())
            << "the test server's user must be allowed to set planner statistics";
        const QString ours = "SELECT c.oid FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace";
        db().exec(QStringLiteral("DELETE FROM pg_statistic WHERE starelid IN (%1)").arg(ours));
        // The planner sizes a table by its pages on disk, so one no bill of the round used
        // would still plan as empty however many rows it is said to hold: one row gives it
        // its page.
        if (db().scalar("SELECT COUNT(*) FROM BillUnit").toInt() == 0)
            db().exec("INSERT INTO BillUnit (BillCode, SH, SpCode, UnitName) VALUES ('-', 0, '-', '-')");
        if (db().scalar("SELECT COUNT(*) FROM BillOrderLink").toInt() == 0)
            db().exec("INSERT INTO BillOrderLink (BillCode, SH, OrderCode, OrderSH) VALUES ('-', 0, '-', 0)");
        QStringList fixed;
        for (const QString& t : kSmallTables) fixed << QStringLiteral("'%1'").arg(t);
        db().exec(QStringLiteral("UPDATE pg_class c SET reltuples = 1000000, relpages = 1 WHERE c.oid IN (%1) AND c.relkind IN ('r', 'i') "
                                 "AND COALESCE((SELECT t.relname FROM pg_index i JOIN pg_class t ON t.oid = i.indrelid "
                                 "WHERE i.indexrelid = c.oid), c.relname) NOT IN (%2)")
                      .arg(ours, fixed.join(',')));
    }

    // What of the plan reads a table that grows with history whole.
    QStringList wholeReads(const Statement& s) { return db().isSqlite() ? sqliteWholeReads(s) : serverWholeReads(s); }

    QStringList sqliteWholeReads(const Statement& s)
    {
        // The plan names a table by its alias: the statement's own text says which is which.
        QHash<QString, QString> tableOf;
        static const QRegularExpression named(QStringLiteral("\\b(?:FROM|JOIN|UPDATE|INTO)\\s+(\\w+)(?:\\s+(?:AS\\s+)?(\\w+))?"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QStringList notAliases{"on", "where", "join", "left", "inner", "indexed", "group", "order", "set",
                                            "using", "limit", "union", "values", "select", "default", "as", "returning"};
        for (auto m = named.globalMatch(s.sql); m.hasNext();) {
            const auto hit = m.next();
            const QString table = hit.captured(1);
            if (!known(table)) continue;
            tableOf.insert(table.toLower(), table);
            if (!hit.captured(2).isEmpty() && !notAliases.contains(hit.captured(2).toLower())) tableOf.insert(hit.captured(2).toLower(), table);
        }
        QStringList out;
        // A Bloom filter on a table is built by reading all of it.
        static const QRegularExpression scan(QStringLiteral("^(?:SCAN|BLOOM FILTER ON) (\\w+)"));
        for (const db::Row& r : db().rows(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.params)) {
            const QString detail = r.text(QStringLiteral("detail"));
            const auto m = scan.match(detail);
            if (!m.hasMatch()) continue;
            const QString table = tableOf.value(m.captured(1).toLower());
            if (!table.isEmpty() && !small(table)) out << detail;
        }
        return out;
    }

    QStringList serverWholeReads(const Statement& s)
    {
        // A statement under EXPLAIN cannot be prepared: its values go in as literals.
        const db::PositionalSql positional = db::toPositional(s.sql);
        QString sql;
        int name = 0;
        for (const QChar c : positional.sql) {
            if (c != QLatin1Char('?')) {
                sql += c;
                continue;
            }
            const QVariant v = db::bindValue(s.params.value(positional.names.at(name++)), db().engine());
            sql += v.isNull() ? QStringLiteral("NULL") : db::quoteLiteral(v.toString());
        }
        const QString plan = db().scalar(QStringLiteral("EXPLAIN (FORMAT JSON) ") + sql).toString();
        QStringList out;
        std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
            const QString type = node.value("Node Type").toString();
            const QString table = node.value("Relation Name").toString();
            // An index read without a condition on its key reads the whole index.
            const bool whole = type == QLatin1String("Seq Scan")
                || ((type == QLatin1String("Index Scan") || type == QLatin1String("Index Only Scan")) && !node.contains("Index Cond"));
            if (whole && !small(table)) out << type + QLatin1Char(' ') + table;
            for (const QJsonValue& child : node.value("Plans").toArray()) walk(child.toObject());
        };
        walk(QJsonDocument::fromJson(plan.toUtf8()).array().at(0).toObject().value("Plan").toObject());
        return out;
    }
};

TEST_P(PostingPlanTest, EveryPostingStatementReadsHistoryByIndexOnStaleStatistics)
{
    // History of one bill of each kind, then the statistics of this nearly empty set.
    postEveryKind();
    if (HasFatalFailure()) return;
    db().exec("ANALYZE");
    if (!db().isSqlite()) believeHistoryLarge();

    const QList<Statement> statements = statementsOfPosting();
    if (HasFatalFailure()) return;
    ASSERT_GT(statements.size(), 20);
    for (const Statement& s : statements) {
        if (!s.sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
            && !s.sql.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)
            && !s.sql.trimmed().startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)
            && !s.sql.trimmed().startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive)
            && !s.sql.trimmed().startsWith(QLatin1String("WITH"), Qt::CaseInsensitive))
            continue; // BEGIN, COMMIT, SAVEPOINT and the like
        EXPECT_EQ(wholeReads(s).join("; ").toStdString(), "") << s.sql.toStdString();
    }
}

INSTANTIATE_ON_BOTH_ENGINES(PostingPlanTest);

} // namespace
