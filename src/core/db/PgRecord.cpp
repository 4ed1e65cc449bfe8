/*
 * Builds a QSqlRecord from one row of a libpq text-format result, typed the way Qt's PostgreSQL
 * driver types it. metaTypeOf maps each column's type oid to the Qt type the field is declared
 * with, and valueOf parses the column's text into that type. pgRecord walks the columns in order,
 * keeping nulls as typed null values.
 */
#include "db/PgRecord.h"

#include <QDateTime>
#include <QSqlField>
#include <QVariant>
#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>
#include <limits>

namespace kv::db {

namespace {

// The type identifiers of the server's built-in types the driver tells apart.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kRegProc = 24, kInt4 = 23, kXid = 28, kCid = 29,
    kAbsTime = 702, kRelTime = 703, kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTime = 1083,
    kTimestamp = 1114, kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700, kOidVoid = 2278,
};

// Any type not listed, such as text or varchar, falls back to QString, so its text passes through
// unchanged.
QMetaType metaTypeOf(Oid type)
{
    switch (type) {
    case kBool: return QMetaType(QMetaType::Bool);
    case kInt8: return QMetaType(QMetaType::LongLong);
    case kInt2:
    case kInt4:
    case kOidVoid:
    case kRegProc:
    case kXid:
    case kCid: return QMetaType(QMetaType::Int);
    case kNumeric:
    case kFloat4:
    case kFloat8: return QMetaType(QMetaType::Double);
    case kAbsTime:
    case kRelTime:
    case kDate: return QMetaType(QMetaType::QDate);
    case kTime:
    case kTimeTz: return QMetaType(QMetaType::QTime);
    case kTimestamp:
    case kTimestampTz: return QMetaType(QMetaType::QDateTime);
    case kBytea: return QMetaType(QMetaType::QByteArray);
    default: return QMetaType(QMetaType::QString);
    }
}

QVariant doubleOf(const char* text)
{
    bool ok = false;
    const double d = QByteArray::fromRawData(text, qstrlen(text)).toDouble(&ok);
    if (ok) return d;
    if (qstricmp(text, "NaN") == 0) return std::numeric_limits<double>::quiet_NaN();
    if (qstricmp(text, "Infinity") == 0) return std::numeric_limits<double>::infinity();
    if (qstricmp(text, "-Infinity") == 0) return -std::numeric_limits<double>::infinity();
    return {};
}

QVariant valueOf(const char* text, Oid type, QMetaType meta)
{
    switch (meta.id()) {
    // The server writes a boolean as "t" or "f", so only a leading 't' reads as true.
    case QMetaType::Bool: return bool(text[0] == 't');
    case QMetaType::QString: return QString::fromUtf8(text);
    case QMetaType::LongLong: {
        const QByteArray digits = QByteArray::fromRawData(text, qstrlen(text));
        // The driver's own reading: unsigned unless negative.
        return text[0] == '-' ? QVariant(digits.toLongLong()) : QVariant(digits.toULongLong());
    }
    case QMetaType::Int: return std::atoi(text);
    case QMetaType::Double:
        // Sessions read numerics at high precision: exact text, which Currency parses.
        if (type == kNumeric) return QString::fromLatin1(text);
        return doubleOf(text);
    case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    case QMetaType::QDateTime: {
        QString value = QString::fromLatin1(text);
        // Text shorter than "yyyy-MM-dd" (10 characters) gives an invalid date-time.
        if (value.size() < 10) return QDateTime();
        // The server may write an offset with hours only, like "10:00:00+02", and ":00" is
        // appended so ISO parsing reads "+02:00". "+05:30" has ':' as its third-last character and
        // is left alone.
        const QChar sign = value[value.size() - 3];
        if (sign == QLatin1Char('-') || sign == QLatin1Char('+')) value += QLatin1String(":00");
        return QDateTime::fromString(value, Qt::ISODate).toLocalTime();
    }
    case QMetaType::QByteArray: {
        size_t length = 0;
        // PQunescapeBytea decodes the escaped text into a buffer allocated by libpq. The bytes are
        // copied into the QByteArray and the buffer is released with PQfreemem.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return out;
    }
    default: return {};
    }
}

} // namespace

QSqlRecord pgRecord(const PGresult* result, int row)
{
    QSqlRecord record;
    const int columns = PQnfields(result);
    for (int c = 0; c < columns; ++c) {
        const Oid type = PQftype(result, c);
        const QMetaType meta = metaTypeOf(type);
        QSqlField field(QString::fromUtf8(PQfname(result, c)), meta);
        // A null column becomes a null QVariant of the column's type, not an invalid one.
        field.setValue(PQgetisnull(result, row, c) ? QVariant(meta, nullptr) : valueOf(PQgetvalue(result, row, c), type, meta));
        record.append(field);
    }
    return record;
}

} // namespace kv::db
