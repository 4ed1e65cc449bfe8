#include "bills/BillNumbers.h"

#include "app/AppContext.h"

namespace kv::bills {

namespace {

const QString kBillCode = QStringLiteral("BillCode");

QString numbered(const QString& base, qint64 n) { return base + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

} // namespace

BillNumbers::BillNumbers(Tdm& tdm, const BillKind& kind)
    : m_tdm(tdm), m_kind(kind),
      m_base(kind.prefix.trimmed() + app::Clock::today().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-'))
{
    // Each statement commits on its own, one round trip: raising the counter row is atomic,
    // and one run again after the server dropped the connection only skips a number.
    if (!tdm.con().isSqlite() && !tdm.con().inTransaction()) m_reserved = counted(false);
}

QString BillNumbers::next()
{
    const bool first = m_taken++ == 0;
    if (m_tdm.con().isSqlite()) return m_tdm.GetBillCode(m_kind.code, kBillCode, m_kind.prefix);
    if (first && !m_reserved.isEmpty()) return m_reserved;
    return counted(!first);
}

QString BillNumbers::counted(bool pastHighest)
{
    db::Database& db = m_tdm.con();
    const db::Params base{{QStringLiteral("sBase"), m_base}};
    if (!pastHighest) {
        const QVariant n = db.scalarRepeatable(QStringLiteral("UPDATE BillCodeSeq SET LastNo = LastNo + 1 WHERE CodeBase = :sBase RETURNING LastNo"), base);
        if (n.isValid()) return numbered(m_base, n.toLongLong());
    }
    // The day's first number of the prefix, or one past every number stored: the counter
    // starts from (or catches up with) the day's highest.
    const QString highest = m_tdm.GetBillCode(m_kind.code, kBillCode, m_kind.prefix);
    const qint64 after = highest.mid(m_base.size()).toLongLong();
    const QVariant n = db.scalarRepeatable(QStringLiteral("INSERT INTO BillCodeSeq AS s (CodeBase, LastNo) VALUES (:sBase, :iNext) "
                                                "ON CONFLICT (CodeBase) DO UPDATE SET LastNo = GREATEST(s.LastNo + 1, excluded.LastNo) "
                                                "RETURNING LastNo"),
                                 {{QStringLiteral("sBase"), m_base}, {QStringLiteral("iNext"), after}});
    return numbered(m_base, n.toLongLong());
}

} // namespace kv::bills
