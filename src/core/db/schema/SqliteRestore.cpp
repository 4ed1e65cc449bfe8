#include "db/schema/SqliteRestore.h"

#include "db/ExclusiveFile.h"
#include "db/SqliteHandle.h"
#include "db/SqliteSchemaCheck.h"
#include "common/Currency.h"
#include "db/schema/TextIndexes.h"
#include "db/schema/Schema.h"
#include "db/schema/SchemaColumns.h"
#include "db/schema/SchemaUpgrade.h"
#include "db/schema/TableDef.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

// The program's own catalogue: every table, index, trigger and view its statements make.
const QList<SchemaEntry>& ownSchema()
{
    static const QList<SchemaEntry> schema = [] {
        sqlite3* mem = nullptr;
        sqlite3_open(":memory:", &mem);
        const Dialect dialect(Engine::SQLite);
        for (const schema::TableDef& t : schema::accountSetTables())
            for (const QString& sql : schema::createStatements(t, dialect))
                sqlite3_exec(mem, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        QList<SchemaEntry> out = schemaEntries(mem).value_or(QList<SchemaEntry>());
        sqlite3_close(mem);
        return out;
    }();
    return schema;
}

// Tables as a set made by an earlier version holds them: the definition without its last
// columns, either as that version made it (`older`) or after the upgrade added them back
// (ALTER TABLE puts them after the key clauses, so the stored statement differs from a new
// set's). Each maps to the table's entry in ownSchema(). Only the program's own
// statements are here, so the check stays exact.
struct TableVariants {
    QHash<QByteArray, QByteArray> upgraded; // stored statement -> table name
    QHash<QByteArray, QByteArray> older;
};

const TableVariants& tableVariants()
{
    static const TableVariants variants = [] {
        TableVariants out;
        constexpr int kMostAdded = 6;
        sqlite3* mem = nullptr;
        sqlite3_open(":memory:", &mem);
        const Dialect dialect(Engine::SQLite);
        const auto storedSql = [&](const QString& table) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(mem, "SELECT sql FROM sqlite_master WHERE type='table' AND name=?", -1, &s, nullptr);
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            QByteArray sql;
            if (sqlite3_step(s) == SQLITE_ROW)
                sql = QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
            sqlite3_finalize(s);
            return sql;
        };
        const auto exec = [&](const QString& sql) { sqlite3_exec(mem, sql.toUtf8().constData(), nullptr, nullptr, nullptr); };
        for (const schema::TableDef& t : schema::accountSetTables()) {
            for (int k = 1; k <= kMostAdded && k < t.columns.size(); ++k) {
                schema::TableDef shorter = t;
                const QList<schema::ColumnDef> added = t.columns.mid(t.columns.size() - k);
                shorter.columns = t.columns.mid(0, t.columns.size() - k);
                bool keyKept = true;
                for (const schema::ColumnDef& c : added) keyKept = keyKept && !t.primaryKey.contains(c.name);
                if (!keyKept) break;
                exec(schema::createStatements(shorter, dialect).first());
                out.older.insert(storedSql(t.name), t.name.toUtf8());
                for (const schema::ColumnDef& c : added) exec(schema::addColumnStatement(t, c, dialect));
                out.upgraded.insert(storedSql(t.name), t.name.toUtf8());
                exec(QStringLiteral("DROP TABLE ") + t.name);
            }
        }
        sqlite3_close(mem);
        return out;
    }();
    return variants;
}

// The file's catalogue with every table stored as an upgrade (or, for a copy of an earlier
// version, as that version) leaves it read as the program's own statement for the table.
QList<SchemaEntry> withUpgradedTablesAsOwn(QList<SchemaEntry> entries, bool olderToo)
{
    QHash<QByteArray, const SchemaEntry*> own;
    for (const SchemaEntry& e : ownSchema())
        if (e.type == "table") own.insert(e.name, &e);
    for (SchemaEntry& e : entries) {
        if (e.type != "table" || e.sqlNull) continue;
        QByteArray table = tableVariants().upgraded.value(e.sql);
        if (table.isEmpty() && olderToo) table = tableVariants().older.value(e.sql);
        if (!table.isEmpty() && table == e.name && own.contains(table)) e = *own.value(table);
    }
    return entries;
}

// The search-index objects exactly as the program makes them (the FTS tables, the shadow
// tables SQLite makes for them, the triggers that keep them).
const QList<SchemaEntry>& ownTextIndexSchema()
{
    static const QList<SchemaEntry> entries = [] {
        auto mem = Database::openSqlite(QStringLiteral(":memory:"), Database::OpenMode::Create);
        schema::createAccountSetTables(*mem);
        schema::ensureTextIndexes(*mem);
        QList<SchemaEntry> out;
        for (const SchemaEntry& e : schemaEntries(sqliteHandle(*mem)).value_or(QList<SchemaEntry>()))
            if (schema::isTextIndexObject(QString::fromUtf8(e.name))) out << e;
        return out;
    }();
    return entries;
}

// A backup made by an earlier version: its recorded version is older, and where its
// schema differs from the program's it only lacks tables or indexes, or holds an index a
// later step drops. Opening it as a set brings it to the current schema.
bool earlierVersion(const GuardedFile& file, const SchemaComparison& difference)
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
    for (const SchemaEntry& e : difference.extra)
        if (e.type != "index" || !dropped.contains(QString::fromUtf8(e.name).toLower())) return false;
    return true;
}

// The first money, quantity or count column holding what the program never keeps there:
// text, a blob, a number outside Currency's range (an infinity included), a fraction in a
// count. Such a value would read as 0 or as no number at all. A blank reads as nothing,
// as in a set the program wrote itself. nullopt when every value is one the program keeps.
// Tables a backup of an earlier version lacks are made empty when it is upgraded.
std::optional<QString> valueRefusal(const GuardedFile& file, const QString& name, const QList<SchemaEntry>& schema)
{
    QSet<QByteArray> tables;
    for (const SchemaEntry& e : schema)
        if (e.type == "table") tables.insert(e.name);
    const QString limit = QString::number(double(Currency::kMaxRaw) / double(Currency::kScale), 'f', 4);
    for (const schema::TableDef& t : schema::accountSetTables()) {
        if (!tables.contains(t.name.toUtf8())) continue;
        // A copy of an earlier version lacks the columns a later step adds; they are made
        // with their defaults when it is upgraded.
        const auto held = file.rows("SELECT lower(name) FROM pragma_table_info(?1)", t.name);
        if (!held) return QStringLiteral("“%1”不是账套文件。").arg(name);
        const QSet<QString> columns(held->cbegin(), held->cend());
        QStringList cases, conditions;
        for (const schema::ColumnDef& c : t.columns) {
            if (!columns.contains(c.name.toLower())) continue;
            QString bad;
            switch (c.type) {
            case schema::ColumnType::Money:
            case schema::ColumnType::Float:
                bad = QStringLiteral("(typeof(%1) IN ('integer','real') AND (%1 > %2 OR %1 < -%2)) "
                                     "OR (typeof(%1) NOT IN ('integer','real','null') AND trim(%1) <> '')")
                          .arg(c.name, limit);
                break;
            case schema::ColumnType::Integer:
            case schema::ColumnType::Counter:
                bad = QStringLiteral("typeof(%1) NOT IN ('integer','null') AND NOT (typeof(%1) = 'text' AND trim(%1) = '')").arg(c.name);
                break;
            default: continue;
            }
            cases << QStringLiteral("WHEN %1 THEN '%2'").arg(bad, c.name);
            conditions << QStringLiteral("(%1)").arg(bad);
        }
        if (conditions.isEmpty()) continue;
        const QString sql = QStringLiteral("SELECT CASE %1 END FROM %2 WHERE %3 LIMIT 1")
                                .arg(cases.join(QLatin1Char(' ')), t.name, conditions.join(QStringLiteral(" OR ")));
        const auto hit = file.rows(sql.toUtf8().constData());
        if (!hit) return QStringLiteral("“%1”不是账套文件。").arg(name);
        if (!hit->isEmpty())
            return QStringLiteral("“%1”的数据有误：表 %2 的列 %3 有超出范围或不是数字的值。").arg(name, t.name, hit->first());
    }
    return std::nullopt;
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
    const auto schema = schemaEntries(file.handle());
    if (!schema) return QStringLiteral("“%1”不是账套文件。").arg(name);
    // The search indexes are made again when the set is opened: a copy may lack them, but
    // what it has of them must be exactly the program's own. Anything else must be
    // exactly the program's own too: no name is let through for looking like SQLite's.
    SchemaComparison difference = compareSchema(withUpgradedTablesAsOwn(*schema, false), ownSchema(), ownTextIndexSchema());
    // A copy of an earlier version may hold tables as that version made them.
    if (!difference.same() && acceptEarlierVersion)
        difference = compareSchema(withUpgradedTablesAsOwn(*schema, true), ownSchema(), ownTextIndexSchema());
    if (!difference.same() && !(acceptEarlierVersion && earlierVersion(file, difference)))
        return QStringLiteral("“%1”不是本程序的账套文件：%2。").arg(name, difference.first());
    const auto broken = file.rows("PRAGMA foreign_key_check");
    if (!broken || !broken->isEmpty())
        return QStringLiteral("“%1”的数据不完整：%2 中有记录缺少所属的单据。").arg(name, broken ? broken->value(0).section(QLatin1Char('\t'), 0, 0) : QString());
    const auto version = file.rows("SELECT MAX(SchemaVersion) FROM SysVersion");
    bool ok = false;
    const int v = version ? version->value(0).toInt(&ok) : 0;
    if (!ok) return QStringLiteral("“%1”不是账套文件：没有版本记录。").arg(name);
    if (v > schema::schemaVersion()) return QStringLiteral("“%1”来自更新版本的程序（账套版本 %2）。").arg(name).arg(v);
    return valueRefusal(file, name, *schema);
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
