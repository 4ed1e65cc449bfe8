#pragma once
#include <QString>
#include <stdexcept>

namespace kv::db {

// A failure of the database engine, carrying the engine's own message ready to show
// after a window's fixed prefix ("单据审核失败。" + message()).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& sqlState = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState) {}
    const QString& message() const { return m_message; }
    // SQLSTATE on PostgreSQL ("23505" unique violation); the SQLite result code text otherwise.
    const QString& sqlState() const { return m_sqlState; }
    bool isUniqueViolation() const;
    // The server broke the transaction off to resolve a deadlock or to keep it
    // serialisable (SQLSTATE 40P01, 40001): rolled back whole, it may simply run again.
    bool isConflict() const { return m_sqlState == QLatin1String("40P01") || m_sqlState == QLatin1String("40001"); }

private:
    QString m_message;
    QString m_sqlState;
};

} // namespace kv::db
