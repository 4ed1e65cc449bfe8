/*
 * Caches prepared statements per connection, keyed by their ":name" text. exec prepares a
 * statement on first use and binds each placeholder by position with a value fetched through the
 * caller's callback. It then steps the statement to completion and resets it, leaving the cached
 * statement idle with no bindings held. clear finalizes everything and runs from the destructor
 * and when the cache reaches its bound.
 */
#include "db/SqliteStatements.h"

#include "db/Database.h"

#include <sqlite3.h>

namespace kv::db {

namespace {

DbError errorOf(sqlite3* db)
{
    // The extended result code is passed as text, for example "2067" for a UNIQUE constraint
    // violation.
    return DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_extended_errcode(db)));
}

// A value is NULL as Qt's driver takes it: no value, or a null string or byte array.
bool isNullValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return true;
    switch (v.metaType().id()) {
    // A non-null empty string is bound as empty text, not NULL.
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    default: return false;
    }
}

int bindOne(sqlite3_stmt* s, int i, const QVariant& v)
{
    if (isNullValue(v)) return sqlite3_bind_null(s, i);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return sqlite3_bind_int64(s, i, v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Unsigned 64-bit values are stored as the signed integer with the same bits.
        return sqlite3_bind_int64(s, i, qint64(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(s, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(s, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString t = v.toString();
        // Every other type is bound as its string form in UTF-16. The length is in bytes, two per
        // QChar.
        return sqlite3_bind_text16(s, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

int SqliteStatements::exec(const QString& sql, const std::function<QVariant(const QString& name)>& valueOf,
                           std::optional<qint64>* first)
{
    // Cleared up front so that a statement which returns no row leaves nullopt.
    if (first) first->reset();
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        // A program has a bounded set of statements; the bound keeps a caller that splices
        // values into its text from growing the set without end.
        if (m_statements.size() >= 256) clear();
        const PositionalSql ps = toPositional(sql);
        sqlite3_stmt* s = nullptr;
        const QByteArray text = ps.sql.toUtf8();
        // The cache key is the original ":name" text, so every later call with the same text
        // reuses this compiled statement. SQLITE_PREPARE_PERSISTENT tells SQLite it will be kept.
        if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw errorOf(m_db);
        it = m_statements.emplace(sql, Statement{s, ps.names}).first;
    }
    sqlite3_stmt* s = it->second.stmt;
    const QStringList& names = it->second.names;
    for (int i = 0; i < names.size(); ++i) {
        int rc = SQLITE_OK;
        try {
            // SQLite parameters start at 1, so names[0] goes to position 1. If the callback
            // throws, the bindings made so far are cleared so the cached statement keeps no values
            // from the failed call.
            rc = bindOne(s, i + 1, valueOf(names[i]));
        } catch (...) {
            sqlite3_clear_bindings(s);
            throw;
        }
        if (rc != SQLITE_OK) {
            const DbError e = errorOf(m_db);
            sqlite3_clear_bindings(s);
            throw e;
        }
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        if (first && !*first) *first = sqlite3_column_int64(s, 0);
    // Reset at once, so a kept statement never holds a read or a lock.
    if (rc != SQLITE_DONE) {
        const DbError e = errorOf(m_db);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        throw e;
    }
    // Read before the reset: the number of rows changed by this statement when it is an INSERT,
    // UPDATE or DELETE.
    const int changed = sqlite3_changes(m_db);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return changed;
}

void SqliteStatements::clear()
{
    // Each statement must be finalized before the map drops it, or the connection could not close.
    for (auto& [sql, s] : m_statements) sqlite3_finalize(s.stmt);
    m_statements.clear();
}

} // namespace kv::db
