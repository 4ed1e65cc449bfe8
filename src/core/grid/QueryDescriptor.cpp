/*
 * Builds the SQL a query window's report runs and the values bound to it. QueryDescriptor holds
 * the fixed statement. Conditions keeps two sets of values apart: filter parts bound as qcNNN,
 * which filter() joins into a grid::Filter over the statement's result, and the statement's own
 * parameters, which listQuery() hands on. The free functions return SQL fragments with the field
 * or expression filled in.
 */
#include "grid/QueryDescriptor.h"

#include "db/schema/TextIndexes.h"

namespace kv::queries {

// For each footer field in order, adds the caption of every column whose field matches it,
// ignoring case; a footer field with no column adds nothing.
QStringList QueryDescriptor::footerCaptions() const
{
    QStringList captions;
    for (const QString& f : footer)
        for (const grid::Column& c : columns)
            if (c.field.compare(f, Qt::CaseInsensitive) == 0) captions << c.caption;
    return captions;
}

QString periodSql(const QString& field)
{
    // Example: periodSql("d") gives d >= :dFrom AND d < :dTo, the names statementPeriod binds.
    return QStringLiteral("%1 >= :dFrom AND %1 < :dTo").arg(field);
}

QString auditSql(const QString& field)
{
    return QStringLiteral("(:iAllStates = 1 OR %1 = :bAudited)").arg(field);
}

QString tenThousandths(const QString& expression)
{
    // Example: 12.34567 times 10000 is 123456.7, which rounds to the integer 123457.
    return QStringLiteral("CAST(ROUND(CAST(%1 AS NUMERIC) * 10000) AS BIGINT)").arg(expression);
}

QString exactSum(const QString& expression)
{
    return QStringLiteral("(CAST(SUM(%1) AS NUMERIC) / 10000.0)").arg(tenThousandths(expression));
}

Conditions& Conditions::statementPeriod(const QDate& from, const QDate& to)
{
    // Half-open like period(): the last day is whole whatever the time of a document.
    m_statement.insert(QStringLiteral("dFrom"), from);
    m_statement.insert(QStringLiteral("dTo"), to.addDays(1));
    return *this;
}

Conditions& Conditions::statementAudit(AuditChoice choice)
{
    // All binds 1 and true, and auditSql then ignores bAudited; Audited binds 0 and true;
    // NotAudited binds 0 and false.
    m_statement.insert(QStringLiteral("iAllStates"), choice == AuditChoice::All ? 1 : 0);
    m_statement.insert(QStringLiteral("bAudited"), choice != AuditChoice::NotAudited);
    return *this;
}

Conditions& Conditions::statementValue(const QString& name, const QVariant& value)
{
    m_statement.insert(name, value);
    return *this;
}

grid::ListQuery Conditions::listQuery(const QueryDescriptor& d) const
{
    grid::ListQuery q = d.listQuery();
    // The descriptor's ListQuery carries empty params, so this run's statement values go in here;
    // filter values travel separately through filter().
    q.params = m_statement;
    return q;
}

QString Conditions::bind(const QVariant& value)
{
    // The model binds its own values under names of its own (kv...), never these.
    const QString name = QStringLiteral("qc%1").arg(m_params.size(), 3, 10, QLatin1Char('0'));
    m_params.insert(name, value);
    return QLatin1Char(':') + name;
}

Conditions& Conditions::equals(const QString& field, const QVariant& value)
{
    m_parts << field + QStringLiteral(" = ") + bind(value);
    return *this;
}

Conditions& Conditions::contains(const QString& field, const QString& text, const db::Dialect& dialect)
{
    m_parts << QStringLiteral("CAST(%1 AS TEXT) %2 %3").arg(field, dialect.ilike(), bind(QLatin1Char('%') + text + QLatin1Char('%')));
    return *this;
}

Conditions& Conditions::contains(const QString& field, const QString& text, const db::Dialect& dialect, const QString& table)
{
    if (!db::schema::isIndexedColumn(table, field)) return contains(field, text, dialect);
    const QString name = QStringLiteral("qc%1").arg(m_params.size(), 3, 10, QLatin1Char('0'));
    const db::schema::TextMatch m = db::schema::containsAny(dialect, table, {field}, text, name);
    m_parts << m.sql;
    m_params.insert(m.params);
    return *this;
}

Conditions& Conditions::period(const QString& field, const QDate& from, const QDate& to)
{
    // Half-open, so the last day is whole whatever time of day a document carries.
    m_parts << QStringLiteral("%1 >= %2 AND %1 < %3").arg(field, bind(from), bind(to.addDays(1)));
    return *this;
}

Conditions& Conditions::audit(const QString& field, AuditChoice choice)
{
    if (choice != AuditChoice::All) m_parts << field + QStringLiteral(" = ") + bind(choice == AuditChoice::Audited);
    return *this;
}

Conditions& Conditions::oneOf(const QString& field, const QList<int>& values)
{
    if (values.isEmpty()) {
        // IN () is not valid SQL, so an empty list becomes a part that is false for every row.
        m_parts << QStringLiteral("1 = 0");
        return *this;
    }
    QStringList names;
    // Each value gets its own parameter: {3, 7} as the first values bound give field IN (:qc000,
    // :qc001).
    for (int v : values) names << bind(v);
    m_parts << QStringLiteral("%1 IN (%2)").arg(field, names.join(QStringLiteral(", ")));
    return *this;
}

Conditions& Conditions::notZero(const QString& field)
{
    m_parts << field + QStringLiteral(" <> 0");
    return *this;
}

grid::Filter Conditions::filter() const
{
    QStringList wrapped;
    // Each part is put in parentheses before the AND join, so a part holding OR keeps its meaning;
    // no parts give empty SQL.
    for (const QString& p : m_parts) wrapped << QLatin1Char('(') + p + QLatin1Char(')');
    return {wrapped.join(QStringLiteral(" AND ")), m_params};
}

} // namespace kv::queries
