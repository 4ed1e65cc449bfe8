#include "db/SqliteRestore.h"

#include "db/SqliteHandle.h"
#include "db/schema/Schema.h"
#include "db/schema/TableDef.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

namespace kv::db {

namespace {

// An SQLite file opened read-only, closed on every path.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path)
    {
        m_rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~ReadOnlyFile() { sqlite3_close(m_db); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3* handle() const { return m_db; }

    // The first column of every row; nullopt when the statement fails (not a database).
    std::optional<QStringList> column(const char* sql) const
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) return std::nullopt;
        QStringList out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return std::nullopt;
        return out;
    }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

} // namespace

std::optional<QString> accountSetFileRefusal(const QString& path)
{
    if (!QFileInfo(path).isFile()) return QStringLiteral("源文件不存在。");
    ReadOnlyFile file(path);
    const auto check = file.ok() ? file.column("PRAGMA quick_check") : std::nullopt;
    if (!check) return QStringLiteral("“%1”不是账套文件。").arg(path);
    if (check->value(0) != QLatin1String("ok")) return QStringLiteral("“%1”已损坏：%2").arg(path, check->value(0));
    const auto tables = file.column("SELECT lower(name) FROM sqlite_master WHERE type='table'");
    const QSet<QString> present(tables->cbegin(), tables->cend());
    for (const schema::TableDef& t : schema::accountSetTables())
        if (!present.contains(t.name.toLower())) return QStringLiteral("“%1”不是账套文件：缺少表 %2。").arg(path, t.name);
    const auto version = file.column("SELECT MAX(SchemaVersion) FROM SysVersion");
    bool ok = false;
    const int v = version ? version->value(0).toInt(&ok) : 0;
    if (!ok) return QStringLiteral("“%1”不是账套文件：没有版本记录。").arg(path);
    if (v > schema::schemaVersion()) return QStringLiteral("“%1”来自更新版本的程序（账套版本 %2）。").arg(path).arg(v);
    return std::nullopt;
}

void restoreSqliteFrom(Database& db, const QString& source)
{
    if (!db.isSqlite()) throw DbError(QStringLiteral("只有单机版账套可以这样恢复。"));
    if (db.inTransaction()) throw DbError(QStringLiteral("系统正忙。。。请稍后再试。"));
    if (const auto refusal = accountSetFileRefusal(source)) throw DbError(*refusal);
    sqlite3* dest = sqliteHandle(db);
    if (!dest) throw DbError(QStringLiteral("数据库连接已关闭"));
    ReadOnlyFile file(source);
    if (!file.ok()) throw DbError(QStringLiteral("“%1”不是账套文件。").arg(source));
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", file.handle(), "main");
    if (!b) throw DbError(QString::fromUtf8(sqlite3_errmsg(dest)));
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
}

} // namespace kv::db
