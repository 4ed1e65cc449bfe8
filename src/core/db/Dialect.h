#pragma once
#include <QString>

namespace kv::db {

// The two engines an account set can live in. The numbers are the DBType setting.
enum class Engine { SQLite = 326, PostgreSQL = 929 };

// The few places where the engines need different SQL text. Everything else is
// written once in the SQL both accept (LIMIT, COALESCE, CASE, ||, TRUE/FALSE,
// ON CONFLICT ... DO UPDATE).
class Dialect {
public:
    explicit Dialect(Engine e) : m_engine(e) {}
    Engine engine() const { return m_engine; }
    bool isSqlite() const { return m_engine == Engine::SQLite; }

    // Column types for table definitions.
    QString identity() const;          // counter column, primary key
    QString text(int maxChars) const;  // Unicode text of at most maxChars
    QString money() const;
    QString floating() const;
    QString boolean() const;
    QString dateTime() const;
    QString integer() const { return QStringLiteral("INTEGER"); }
    QString memo() const { return QStringLiteral("TEXT"); }

    // Group keys over a date column: "2015-03" and "2015".
    QString monthKey(const QString& column) const;
    QString yearKey(const QString& column) const;
    // The date part of a date-time column as yyyy-mm-dd text.
    QString dayKey(const QString& column) const;
    // Text of a date-time column, "yyyy-mm-dd hh:mm:ss", for LIKE and display.
    QString dateTimeText(const QString& column) const;
    // A case-insensitive LIKE.
    QString ilike() const;

private:
    Engine m_engine;
};

} // namespace kv::db
