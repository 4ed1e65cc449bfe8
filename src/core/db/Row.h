#pragma once
#include "common/Currency.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QVariant>

namespace kv::db {

// One row of a result, read by column name without regard to case (PostgreSQL folds
// unquoted names to lower case). The typed readers hide how each engine returns
// numbers, booleans and date-times; a null reads as the type's empty value.
class Row {
public:
    Row() = default;
    explicit Row(QSqlRecord rec) : m_rec(std::move(rec)) {}

    bool has(const QString& column) const { return m_rec.indexOf(column) >= 0; }
    QVariant value(const QString& column) const;   // throws DbError for an unknown column
    QVariant value(int index) const { return m_rec.value(index); }
    bool isNull(const QString& column) const { return value(column).isNull(); }
    int count() const { return m_rec.count(); }
    QString name(int index) const { return m_rec.fieldName(index); }

    QString text(const QString& column) const;          // trimmed
    QString rawText(const QString& column) const;       // as stored
    int integer(const QString& column) const;
    qint64 bigint(const QString& column) const;
    double number(const QString& column) const;
    Currency money(const QString& column) const;
    bool boolean(const QString& column) const;
    QDateTime dateTime(const QString& column) const;
    QDate date(const QString& column) const;

    const QSqlRecord& record() const { return m_rec; }

private:
    QSqlRecord m_rec;
};

// Conversions shared by Row and the grids, for values as either engine returns them.
QDateTime toDateTime(const QVariant& v);
bool toBool(const QVariant& v);

} // namespace kv::db
