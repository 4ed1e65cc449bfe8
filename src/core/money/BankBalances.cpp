/*
 * Builds the SQL that lists every audited bank-account movement, then uses it to rebuild
 * ZlBank.BankMoney and to describe the balance and ledger views. bankMovementsSql turns each
 * kind's header postings on ZlBank into one SELECT and joins them with UNION ALL. rebuildBankMoney
 * sums that union per account. The ledger functions read the same union row by row, with the
 * period and account bound inside each part. Both query descriptors are built on first use and
 * then kept.
 */
#include "money/BankBalances.h"

#include "session/SysLog.h"

namespace kv::money {

namespace {

using grid::ColumnKind;

} // namespace

// Only postings with Header scope on table ZlBank become parts, so a kind with two such postings
// gives two parts and a kind with none gives nothing. An empty list, or no ZlBank posting, yields
// an empty string. Each part keeps audited rows only (IsSH = TRUE).
QString bankMovementsSql(const QList<const bills::BillKind*>& kinds, const QString& partCondition)
{
    QStringList parts;
    for (const bills::BillKind* k : kinds)
        for (const bills::BalancePosting& b : k->balances) {
            if (b.scope != bills::BalancePosting::Scope::Header || b.table != QLatin1String("ZlBank")) continue;
            QString condition;
            if (!k->rowFilter().isEmpty()) condition += QStringLiteral(" AND ") + k->rowFilter();
            // A NULL flag column counts as FALSE, so a posting flagged FALSE also takes rows where
            // the column was never set.
            if (!b.flagColumn.isEmpty())
                condition += QStringLiteral(" AND COALESCE(%1, FALSE) = %2").arg(b.flagColumn, b.flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            // A minus sign becomes a subtraction from zero, and the posting's expression is kept
            // whole. For example, amount "yyMoney" with sign -1 becomes "0 - yyMoney".
            const QString amount = b.sign > 0 ? b.amount : QStringLiteral("0 - ") + b.amount;
            // The union matches columns by position, so every part must give these eight in this
            // order. partCondition comes last, after the kind's own conditions.
            parts << QStringLiteral("SELECT BillCode, dDate, '%1' AS Kind, %2 AS BankID, BankName, BankCode, %3 AS Note, %4 AS Amount "
                                    "FROM %5 WHERE IsSH = TRUE%6%7")
                         .arg(k->bankLabel, b.keySource, k->bankNoteColumn, amount, k->code, condition, partCondition);
        }
    return parts.join(QStringLiteral(" UNION ALL "));
}

QString bankMovementsSql(const QString& partCondition)
{
    return bankMovementsSql(bills::postingKinds(), partCondition);
}

// The LEFT JOIN gives every ZlBank row a total, 0 when it has no movements. Sums are rounded to 4
// places. A row is written only when its stored value is NULL or differs after rounding to 4
// places, so a stored 100.00001 against a total of 100.0000 is left alone and not counted.
int rebuildBankMoney(db::Database& db, const QString& who)
{
    db::Transaction t(db);
    // Audits lock the account rows they move; this lock waits for those running and holds
    // off new ones until the rebuilt totals are committed.
    const QString totals = QStringLiteral("SELECT b.iID, COALESCE(m.Total, 0) AS Total FROM ZlBank b LEFT JOIN ("
                                          "SELECT BankID, ROUND(SUM(Amount), 4) AS Total FROM (%1) k GROUP BY BankID) m ON m.BankID = b.iID")
                               .arg(bankMovementsSql());
    int changed = 0;
    // SQLite does it in one UPDATE ... FROM, with the totals as a derived table. No table lock is
    // taken on this path.
    if (db.isSqlite()) {
        changed = db.exec(QStringLiteral("UPDATE ZlBank SET BankMoney = x.Total FROM (%1) x "
                                         "WHERE x.iID = ZlBank.iID AND (ZlBank.BankMoney IS NULL OR ROUND(ZlBank.BankMoney, 4) <> x.Total)")
                              .arg(totals));
    } else {
        // In PostgreSQL this mode conflicts with the ROW EXCLUSIVE lock that every UPDATE takes,
        // and with itself. So concurrent writers and a second rebuild wait until this transaction
        // ends.
        db.exec(QStringLiteral("LOCK TABLE ZlBank IN SHARE ROW EXCLUSIVE MODE"));
        // PostgreSQL runs the aggregate of a data-changing statement on one process only;
        // read apart, it sums the movements in parallel. The lock keeps the totals current
        // until the account rows are written, each by one guarded statement.
        for (const db::Row& r : db.rows(totals))
            changed += db.exec(QStringLiteral("UPDATE ZlBank SET BankMoney = :mTotal WHERE iID = :iID "
                                              "AND (BankMoney IS NULL OR ROUND(BankMoney, 4) <> :mTotal)"),
                               {{QStringLiteral("mTotal"), r.value(QStringLiteral("Total"))}, {QStringLiteral("iID"), r.integer(QStringLiteral("iID"))}});
    }
    // The log line is written inside the same transaction, so it commits together with the new
    // balances.
    admin::writeSysLog(db, who, QStringLiteral("更新银行帐户余额，%1 个帐户有变动").arg(changed));
    t.commit();
    return changed;
}

// BMoney adds the flowing and opening amounts with NULL read as 0. iID and LastDate are selected
// but have no title and are flagged false. The footer totals the three money columns.
const queries::QueryDescriptor& bankBalanceQuery()
{
    static const queries::QueryDescriptor d = [] {
        queries::QueryDescriptor q;
        q.select = QStringLiteral("SELECT iID, BankName, BankCode, BankAddr, BankMan, COALESCE(BankMoney, 0) AS BankMoney, "
                                  "COALESCE(BankInitMoney, 0) AS BankInitMoney, BankNote, OperMan, InputDate, LastDate, "
                                  "COALESCE(BankMoney, 0) + COALESCE(BankInitMoney, 0) AS BMoney FROM ZlBank");
        q.columns = {
            {QStringLiteral("iID"), QString(), ColumnKind::Integer, false},
            {QStringLiteral("BankName"), QStringLiteral("帐户名称"), ColumnKind::Text},
            {QStringLiteral("BankCode"), QStringLiteral("卡号"), ColumnKind::Text},
            {QStringLiteral("BankAddr"), QStringLiteral("开户地址"), ColumnKind::Text},
            {QStringLiteral("BankMan"), QStringLiteral("开户人"), ColumnKind::Text},
            {QStringLiteral("BankMoney"), QStringLiteral("流动金额"), ColumnKind::Money},
            {QStringLiteral("BankInitMoney"), QStringLiteral("期初金额"), ColumnKind::Money},
            {QStringLiteral("BankNote"), QStringLiteral("帐户备注"), ColumnKind::Text},
            {QStringLiteral("OperMan"), QStringLiteral("操作员"), ColumnKind::Text},
            {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::DateTime},
            {QStringLiteral("LastDate"), QString(), ColumnKind::DateTime, false},
            {QStringLiteral("BMoney"), QStringLiteral("本帐户余额"), ColumnKind::Money},
        };
        q.tieBreak = {QStringLiteral("iID")};
        q.footer = {QStringLiteral("BankMoney"), QStringLiteral("BankInitMoney"), QStringLiteral("BMoney")};
        return q;
    }();
    return d;
}

// This descriptor's statement covers every movement with no period or account bound. A bound list
// comes from bankLedgerListQuery, which reuses only the tie-break from here.
const queries::QueryDescriptor& bankLedgerQuery()
{
    static const queries::QueryDescriptor d = [] {
        queries::QueryDescriptor q;
        q.select = QStringLiteral("SELECT * FROM (%1) BankTable").arg(bankMovementsSql());
        q.columns = {
            {QStringLiteral("BillCode"), QStringLiteral("单据编号"), ColumnKind::Text},
            {QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date},
            {QStringLiteral("Kind"), QStringLiteral("收支类型"), ColumnKind::Text},
            {QStringLiteral("BankID"), QStringLiteral("帐户编号"), ColumnKind::Integer},
            {QStringLiteral("BankName"), QStringLiteral("银行名称"), ColumnKind::Text},
            {QStringLiteral("BankCode"), QStringLiteral("卡号"), ColumnKind::Text},
            {QStringLiteral("Note"), QStringLiteral("摘要说明"), ColumnKind::Text},
            {QStringLiteral("Amount"), QStringLiteral("收支金额"), ColumnKind::Money},
        };
        // Bill numbers are unique across the kinds (each kind its own prefix).
        q.tieBreak = {QStringLiteral("dDate"), QStringLiteral("BillCode")};
        q.footer = {QStringLiteral("Amount")};
        return q;
    }();
    return d;
}

// The bound goes through partCondition into each part of the union, so each table filters its own
// rows. With from equal to to, the range is dDate >= that day and < the next day, which is one
// whole day. A bankId of 0 adds no account clause.
grid::ListQuery bankLedgerListQuery(const QDate& from, const QDate& to, int bankId)
{
    // Half-open, so the last day is whole whatever time a bill carries.
    QString part = QStringLiteral(" AND dDate >= :dFrom AND dDate < :dTo");
    db::Params p{{QStringLiteral("dFrom"), from}, {QStringLiteral("dTo"), to.addDays(1)}};
    if (bankId != 0) {
        part += QStringLiteral(" AND BankID = :iBank");
        p.insert(QStringLiteral("iBank"), bankId);
    }
    return {QStringLiteral("SELECT * FROM (%1) BankTable").arg(bankMovementsSql(part)), p, {}, bankLedgerQuery().tieBreak};
}

QList<db::Row> bankBalanceRows(db::Database& db)
{
    // Ordering by iID matches the descriptor's tie-break.
    return db.rows(bankBalanceQuery().select + QStringLiteral(" ORDER BY iID"));
}

QList<db::Row> bankLedgerRows(db::Database& db, const QDate& from, const QDate& to, int bankId)
{
    const grid::ListQuery q = bankLedgerListQuery(from, to, bankId);
    // Sorts by the same columns as the ledger's tie-break, so the rows come out in the order the
    // list shows them.
    return db.rows(q.select + QStringLiteral(" ORDER BY dDate, BillCode"), q.params);
}

} // namespace kv::money
