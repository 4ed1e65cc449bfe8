#include "db/SqliteRestore.h"

#include "db/ExclusiveFile.h"
#include "db/SqliteHandle.h"
#include "db/schema/TextIndexes.h"
#include "db/schema/Schema.h"
#include "db/schema/SchemaUpgrade.h"
#include "db/schema/TableDef.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <sqlite3.h>

namespace kv::db {

namespace {

// An SQLite file opened without letting its contents act: defensive mode (no writes to
// the schema table, no shadow-table tricks) and trusted_schema off (triggers and views in
// the file cannot call functions with side effects). Closed on every path.
class GuardedFile {
public:
    explicit GuardedFile(const QString& path, bool writable = false)
    {
        m_rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                               writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
        if (m_rc != SQLITE_OK) return;
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_busy_timeout(m_db, 30000);
    }
    ~GuardedFile() { sqlite3_close(m_db); }
    GuardedFile(const GuardedFile&) = delete;
    GuardedFile& operator=(const GuardedFile&) = delete;
    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3* handle() const { return m_db; }

    // The columns of every row joined by a tab; nullopt when the statement fails.
    std::optional<QStringList> rows(const char* sql, const QString& bound = {}) const
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) return std::nullopt;
        const QByteArray b = bound.toUtf8();
        if (!bound.isNull()) sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        QStringList out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            out << cols.join(QLatin1Char('\t'));
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return std::nullopt;
        return out;
    }
    bool exec(const char* sql) const { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

// Every table, index, trigger and view with its text, as the program's own statements
// create them; the statistics tables SQLite itself may add are left out.
const char* kSchemaQuery = "SELECT type, name, tbl_name, COALESCE(sql, '') FROM sqlite_master "
                           "WHERE name NOT LIKE 'sqlite_stat%' ORDER BY type, name";

const QStringList& ownSchema()
{
    static const QStringList schema = [] {
        sqlite3* mem = nullptr;
        sqlite3_open(":memory:", &mem);
        const Dialect dialect(Engine::SQLite);
        for (const schema::TableDef& t : schema::accountSetTables())
            for (const QString& sql : schema::createStatements(t, dialect))
                sqlite3_exec(mem, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        QStringList out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(mem, kSchemaQuery, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < 4; ++i) cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            out << cols.join(QLatin1Char('\t'));
        }
        sqlite3_finalize(st);
        sqlite3_close(mem);
        return out;
    }();
    return schema;
}

// The search-index objects exactly as the program makes them (the FTS tables, the shadow
// tables SQLite makes for them, the triggers that keep them).
const QSet<QString>& ownTextIndexSchema()
{
    static const QSet<QString> entries = [] {
        QSet<QString> out;
        auto mem = Database::openSqlite(QStringLiteral(":memory:"), Database::OpenMode::Create);
        schema::createAccountSetTables(*mem);
        schema::ensureTextIndexes(*mem);
        for (const Row& r : mem->rows(QString::fromLatin1(kSchemaQuery))) {
            QStringList cols;
            for (int i = 0; i < 4; ++i) cols << r.value(i).toString();
            if (schema::isTextIndexObject(cols[1])) out.insert(cols.join(QLatin1Char('\t')));
        }
        return out;
    }();
    return entries;
}

// The first difference between the file's schema and the program's, as the message's tail.
QString schemaDifference(const QStringList& file)
{
    const QStringList& own = ownSchema();
    const QSet<QString> ownSet(own.cbegin(), own.cend()), fileSet(file.cbegin(), file.cend());
    for (const QString& entry : file)
        if (!ownSet.contains(entry)) return QStringLiteral("多出或改动了 %1 %2").arg(entry.section(QLatin1Char('\t'), 0, 0), entry.section(QLatin1Char('\t'), 1, 1));
    for (const QString& entry : own)
        if (!fileSet.contains(entry)) return QStringLiteral("缺少 %1 %2").arg(entry.section(QLatin1Char('\t'), 0, 0), entry.section(QLatin1Char('\t'), 1, 1));
    return {};
}

// A backup made by an earlier version: its recorded version is older, and where its
// schema differs from the program's it only lacks tables or indexes, or holds an index a
// later step drops. Opening it as a set brings it to the current schema.
bool earlierVersion(const GuardedFile& file, const QStringList& schema)
{
    const auto version = file.rows("SELECT MAX(SchemaVersion) FROM SysVersion");
    bool ok = false;
    const int v = version && !version->isEmpty() ? version->value(0).toInt(&ok) : 0;
    if (!ok || v >= schema::schemaVersion()) return false;
    QSet<QString> dropped;
    for (const schema::SchemaStep& step : schema::schemaSteps()) {
        if (step.version <= v) continue;
        for (const QString& sql : step.statements)
            if (sql.startsWith(QLatin1String("DROP INDEX IF EXISTS "))) dropped.insert(sql.section(QLatin1Char(' '), 4, 4).toLower());
    }
    const QStringList& own = ownSchema();
    const QSet<QString> ownSet(own.cbegin(), own.cend());
    for (const QString& entry : schema) {
        if (ownSet.contains(entry)) continue;
        const QStringList cols = entry.split(QLatin1Char('\t'));
        if (cols.value(0) != QLatin1String("index") || !dropped.contains(cols.value(1).toLower())) return false;
    }
    return true;
}

std::optional<QString> fileRefusal(const QString& path, bool acceptEarlierVersion);

void copyPages(sqlite3* from, sqlite3* to)
{
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) throw DbError(QString::fromUtf8(sqlite3_errmsg(to)));
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
}

// Removes the scratch copy and what SQLite kept beside it on every path.
struct ScratchCopy {
    QString path;
    ~ScratchCopy()
    {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
    }
};

} // namespace

std::optional<QString> accountSetFileRefusal(const QString& path) { return fileRefusal(path, true); }

namespace {

std::optional<QString> fileRefusal(const QString& path, bool acceptEarlierVersion)
{
    if (!QFileInfo(path).isFile()) return QStringLiteral("源文件不存在。");
    const QString name = QFileInfo(path).fileName();
    GuardedFile file(path);
    const auto check = file.ok() ? file.rows("PRAGMA quick_check") : std::nullopt;
    if (!check) return QStringLiteral("“%1”不是账套文件。").arg(name);
    if (check->value(0) != QLatin1String("ok")) return QStringLiteral("“%1”已损坏：%2").arg(name, check->value(0));
    auto schema = file.rows(kSchemaQuery);
    if (!schema) return QStringLiteral("“%1”不是账套文件。").arg(name);
    // The search indexes are made again when the set is opened: a copy may lack them, but
    // what it has of them must be exactly the program's own.
    schema->removeIf([](const QString& entry) { return ownTextIndexSchema().contains(entry); });
    const QString difference = schemaDifference(*schema);
    if (!difference.isEmpty() && !(acceptEarlierVersion && earlierVersion(file, *schema))) return QStringLiteral("“%1”不是本程序的账套文件：%2。").arg(name, difference);
    const auto broken = file.rows("PRAGMA foreign_key_check");
    if (!broken || !broken->isEmpty())
        return QStringLiteral("“%1”的数据不完整：%2 中有记录缺少所属的单据。").arg(name, broken ? broken->value(0).section(QLatin1Char('\t'), 0, 0) : QString());
    const auto version = file.rows("SELECT MAX(SchemaVersion) FROM SysVersion");
    bool ok = false;
    const int v = version ? version->value(0).toInt(&ok) : 0;
    if (!ok) return QStringLiteral("“%1”不是账套文件：没有版本记录。").arg(name);
    if (v > schema::schemaVersion()) return QStringLiteral("“%1”来自更新版本的程序（账套版本 %2）。").arg(name).arg(v);
    return std::nullopt;
}

} // namespace

void restoreSqliteFrom(Database& db, const QString& source, const QString& scratchDir, bool keepOperators)
{
    if (!db.isSqlite()) throw DbError(QStringLiteral("只有单机版账套可以这样恢复。"));
    if (db.inTransaction()) throw DbError(QStringLiteral("系统正忙。。。请稍后再试。"));
    sqlite3* dest = sqliteHandle(db);
    if (!dest) throw DbError(QStringLiteral("数据库连接已关闭"));
    if (!QFileInfo(source).isFile()) throw DbError(QStringLiteral("源文件不存在。"));

    QDir().mkpath(scratchDir);
    ScratchCopy scratch{QDir(scratchDir).filePath(QStringLiteral(".restore-%1.db").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)))};
    if (!createPrivateFile(scratch.path)) throw DbError(QStringLiteral("无法建立临时文件：%1").arg(scratch.path));
    {
        GuardedFile from(source);
        GuardedFile to(scratch.path, true);
        if (!from.ok()) throw DbError(QStringLiteral("“%1”不是账套文件。").arg(QFileInfo(source).fileName()));
        if (!to.ok()) throw DbError(to.error());
        copyPages(from.handle(), to.handle());
    }
    // A backup of an earlier version is brought to the current schema in the copy first
    // (only files whose schema is the program's own of that version get this far), so
    // what goes in is checked exactly.
    if (!fileRefusal(scratch.path, true)) {
        auto copy = Database::openSqlite(scratch.path, Database::OpenMode::MustExist);
        schema::upgradeAccountSet(*copy);
        copy->close();
    }
    // What is checked is the copy only this process writes, and that copy is what goes in.
    if (auto refusal = fileRefusal(scratch.path, false))
        throw DbError(refusal->replace(QFileInfo(scratch.path).fileName(), QFileInfo(source).fileName()));
    GuardedFile incoming(scratch.path, true);
    if (!incoming.ok()) throw DbError(incoming.error());
    if (keepOperators) {
        // The operators and rights of the set as it is now: an old file must not bring back
        // a password or a right the administrator has since changed.
        const QString statements = QStringLiteral(
            "BEGIN IMMEDIATE; DELETE FROM main.ZlUserModule; DELETE FROM main.ZlUserInfo; "
            "INSERT INTO main.ZlUserInfo SELECT * FROM cur.ZlUserInfo; "
            "INSERT INTO main.ZlUserModule SELECT * FROM cur.ZlUserModule; COMMIT;");
        if (!incoming.rows("ATTACH DATABASE ?1 AS cur", db.location()))
            throw DbError(incoming.error());
        if (!incoming.exec(statements.toUtf8().constData())) {
            const QString error = incoming.error();
            incoming.exec("ROLLBACK");
            throw DbError(error);
        }
        incoming.exec("DETACH DATABASE cur");
    }
    copyPages(incoming.handle(), dest);
    // A copy made before the search indexes gets them now.
    schema::ensureTextIndexes(db);
}

} // namespace kv::db
