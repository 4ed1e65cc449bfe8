/*
 * Implements Row's typed readers over a QSqlRecord. value() looks a column up by name and throws
 * DbError when it is absent. Each reader then converts that value, turning null into its type's
 * empty value.
 */
#include "db/Row.h"
#include "db/DbError.h"

namespace kv::db {

QVariant Row::value(const QString& column) const
{
    const int i = m_rec.indexOf(column);
    if (i < 0) throw DbError(QStringLiteral("结果中没有列 %1").arg(column));
    return m_rec.value(i);
}

QString Row::text(const QString& column) const { return rawText(column).trimmed(); }

QString Row::rawText(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return {};
    // Fixed patterns put a space, not QVariant's 'T', between date and time.
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

int Row::integer(const QString& column) const { return int(bigint(column)); }

qint64 Row::bigint(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return 0;
    bool ok = false;
    // When toLongLong fails, the text is parsed as a double and truncated: "3.0000" gives 3 and
    // "2.9" gives 2.
    qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    // NUMERIC read with high precision arrives as text like "3.0000".
    return qint64(v.toString().toDouble());
}

double Row::number(const QString& column) const
{
    const QVariant v = value(column);
    // Read through text so native doubles and numerics held as strings ("12.50") read alike.
    // Unparsable text gives 0.0.
    return v.isNull() ? 0.0 : v.toString().toDouble();
}

Currency Row::money(const QString& column) const { return Currency::fromVariant(value(column)); }

bool Row::boolean(const QString& column) const { return toBool(value(column)); }

QDateTime Row::dateTime(const QString& column) const { return toDateTime(value(column)); }

QDate Row::date(const QString& column) const { return dateTime(column).date(); }

QDateTime toDateTime(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    // The first format that parses wins. If none does, the first ten characters are read as a date
    // at the start of that day.
    for (const char* f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-dd hh:mm"}) {
        QDateTime d = QDateTime::fromString(s, QLatin1String(f));
        if (d.isValid()) return d;
    }
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.startOfDay() : QDateTime();
}

bool toBool(const QVariant& v)
{
    if (v.isNull()) return false;
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    // Only empty text, "0", "false" and "f" (trimmed, in any case) read false. Any other text,
    // such as "no", reads true.
    return !(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false") || s == QLatin1String("f"));
}

} // namespace kv::db
