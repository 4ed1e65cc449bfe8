/*
 * Builds the aged receivable or payable report. agedAccounts reads every open bill and opening
 * balance in one query, puts each amount in an age bucket by its due date, and sums the buckets
 * per partner and overall. agedAccountColumns and agedAccountRows turn that result into a data set
 * whose values follow the column order, and agedAccountsForm names the printed form.
 */
#include "queries/AgedAccounts.h"

#include "db/Row.h"
#include "queries/RowTables.h"

#include <QMap>

namespace kv::queries {

// Negative days, meaning a bill not yet due, fall in the first bucket. The bounds are inclusive,
// so 30 days is 0–30 and 31 days is 31–60.
AgeBucket ageBucket(qint64 days)
{
    if (days <= 30) return Days0To30;
    if (days <= 60) return Days31To60;
    if (days <= 90) return Days61To90;
    return DaysOver90;
}

QString ageBucketTitle(AgeBucket bucket)
{
    switch (bucket) {
    case Days0To30: return QStringLiteral("0-30天");
    case Days31To60: return QStringLiteral("31-60天");
    case Days61To90: return QStringLiteral("61-90天");
    default: return QStringLiteral("90天以上");
    }
}

AgedAccounts agedAccounts(db::Database& db, bool receivable, const QDate& asOf)
{
    // One row per open bill; each amount is read rounded to ten-thousandths and added as
    // Currency, so the totals are exact on both engines.
    const QString open = QStringLiteral("ROUND(BillMoney - COALESCE(NotGetMoney, 0) - COALESCE(GetedMoney, 0), 4)");
    // Opening balances subtract only what was settled, with no discount term.
    const QString openInit = QStringLiteral("ROUND(BillMoney - COALESCE(GetedMoney, 0), 4)");
    const QString out = receivable ? QStringLiteral("SXCH") : QStringLiteral("CKJH");
    const QString back = receivable ? QStringLiteral("SXTH") : QStringLiteral("CKTH");
    // Opening receivables are stored with BillType 1 and opening payables with BillType 2.
    const int initType = receivable ? 1 : 2;
    // The first arg fills %1 to %4 and the second fills the remaining %5. The inner JOIN drops any
    // row whose partner has no ZlCustom record.
    const QList<db::Row> rows = db.rows(
        QStringLiteral("SELECT b.UnitCode, b.dDate, b.Amount, c.CusName, c.CreditDays FROM ("
                       "SELECT UnitCode, dDate, %1 AS Amount FROM %3 WHERE IsSH = TRUE AND %1 <> 0 UNION ALL "
                       "SELECT UnitCode, dDate, 0 - %1 FROM %4 WHERE IsSH = TRUE AND %1 <> 0 UNION ALL "
                       "SELECT UnitCode, dDate, %2 FROM ZlInitMoney WHERE BillType = %5 AND %2 <> 0) b "
                       "JOIN ZlCustom c ON c.CusCode = b.UnitCode ORDER BY b.UnitCode")
            .arg(open, openInit, out, back)
            .arg(initType));
    // The map is keyed by partner code, so the result comes out in code order.
    QMap<QString, AgedRow> byPartner;
    for (const db::Row& r : rows) {
        const QString code = r.text(QStringLiteral("UnitCode"));
        AgedRow& row = byPartner[code];
        row.partner = code;
        row.name = r.text(QStringLiteral("CusName"));
        // Terms are truncated to whole days, and negative terms count as 0. For example, a bill of
        // 1 March with 30 days is due 31 March, and on 15 May it is 45 days old, so it lands in
        // 31–60.
        const int terms = std::max(0, int(r.money(QStringLiteral("CreditDays")).toDouble()));
        const QDate due = r.date(QStringLiteral("dDate")).addDays(terms);
        const Currency amount = r.money(QStringLiteral("Amount"));
        row.buckets[ageBucket(due.daysTo(asOf))] += amount;
        row.total += amount;
    }
    AgedAccounts a;
    for (const AgedRow& row : byPartner) {
        bool any = false;
        // A partner is dropped only when every bucket is zero. A sale of 100 and a return of 100
        // in the same bucket vanish, but +100 in 31–60 against −100 in 0–30 keeps the partner with
        // a total of 0.
        for (const Currency& c : row.buckets) any = any || !c.isZero();
        if (!any) continue;
        a.rows.append(row);
        for (int i = 0; i < AgeBucketCount; ++i) a.totals[i] += row.buckets[i];
        a.total += row.total;
    }
    return a;
}

QList<grid::Column> agedAccountColumns(bool receivable)
{
    QList<grid::Column> columns{
        {QStringLiteral("PartnerCode"), receivable ? QStringLiteral("客户编码") : QStringLiteral("供应商编码")},
        {QStringLiteral("PartnerName"), receivable ? QStringLiteral("客户名称") : QStringLiteral("供应商名称")}};
    // The field names are in enum order, so column b holds bucket b.
    const char* names[AgeBucketCount] = {"Days0To30", "Days31To60", "Days61To90", "DaysOver90"};
    for (int b = 0; b < AgeBucketCount; ++b) columns.append({QString::fromLatin1(names[b]), ageBucketTitle(AgeBucket(b)), grid::ColumnKind::Money});
    columns.append({QStringLiteral("Total"), QStringLiteral("合计"), grid::ColumnKind::Money});
    return columns;
}

reports::DataSet agedAccountRows(const AgedAccounts& accounts, bool receivable, bool withTotal)
{
    reports::DataSet rows(dataColumns(agedAccountColumns(receivable)));
    const auto add = [&rows](const QString& code, const QString& name, const std::array<Currency, AgeBucketCount>& buckets, Currency total) {
        QVariantList values{code, name};
        for (const Currency& c : buckets) values << QVariant::fromValue(c);
        values << QVariant::fromValue(total);
        rows.addRow(values);
    };
    for (const AgedRow& r : accounts.rows) add(r.partner, r.name, r.buckets, r.total);
    // The totals row carries 合计 as its code and an empty name.
    if (withTotal) add(QStringLiteral("合计"), QString(), accounts.totals, accounts.total);
    return rows;
}

TBillType agedAccountsForm(bool receivable) { return receivable ? btYsAge : btYfAge; }

} // namespace kv::queries
