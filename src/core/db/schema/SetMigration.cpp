/*
 * Copies a whole account set between a SQLite file and a PostgreSQL server in either direction,
 * table by table in the order accountSetTables gives. Each copy builds under a temporary name (a
 * kv_migrating_ database or a hidden .part file). It creates the tables and streams rows through
 * COPY or prepared inserts, reading from one snapshot of the source. Every table is checked by row
 * count and by rounded sums of its money and float columns before the copy gets its real name. A
 * failure removes the half-built copy and rethrows the first error.
 */
#include "db/schema/SetMigration.h"

#include "db/PgCopy.h"
#include "db/SqliteHandle.h"
#include "db/schema/TextIndexes.h"
#include "db/schema/Schema.h"
#include "db/schema/TableDef.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include "common/Currency.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace kv::db {

using schema::ColumnType;
using schema::TableDef;

namespace {

// The column types whose sums tallyTable compares, besides the row count.
bool tallied(ColumnType t) { return t == ColumnType::Money || t == ColumnType::Float; }

QStringList columnNames(const TableDef& t)
{
    QStringList names;
    for (const auto& c : t.columns) names << c.name;
    return names;
}

PgOptions on(PgOptions server, const QString& database)
{
    server.database = database;
    return server;
}

QString randomSuffix()
{
    // Returns 48 random bits written as lowercase hex without padding, so 1 to 12 digits, which is
    // what the pattern in dropLeftovers matches; 0x3fa0c1 gives "3fa0c1".
    return QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull, 16);
}

std::unique_ptr<Database> openMaintenance(const PgOptions& server)
{
    return Database::openPostgres(on(server, server.database.isEmpty() ? QStringLiteral("postgres") : server.database));
}

// A database that is being filled lives under a name of its own, so that no client and
// no catalogue row can reach it before it is complete.
void dropQuietly(const PgOptions& server, std::unique_ptr<Database>& maintenance, const QString& database)
{
    // FORCE ends other sessions on the database so that they do not block the drop. Errors are
    // swallowed because this runs while another exception is already on its way.
    const QString sql = QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(schema::quoteIdentifier(database));
    // At most two tries: the first failure drops the connection, and the second try reopens the
    // maintenance database.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (!maintenance) maintenance = openMaintenance(server);
            maintenance->exec(sql);
            return;
        } catch (const DbError&) {
            // The connection may have gone with the failure that brought us here.
            maintenance.reset();
        }
    }
}

// The name an unfinished copy builds under, and the advisory lock its building session
// holds until the copy is renamed or dropped: a database of that name without the lock
// and without a session was left by a copy that was killed.
const QString kBuildingPrefix = QStringLiteral("kv_migrating_");
constexpr int kBuildingLock = 0x6b766d67; // "kvmg"

void holdBuildingLock(Database& maintenance, const QString& building)
{
    // A session-level lock keyed on the building name, taken on the maintenance connection before
    // the database exists. It stays held while that session lives, which tells dropLeftovers that
    // the copy is still being built.
    maintenance.rows(QStringLiteral("SELECT pg_advisory_lock(%1, hashtext(:sName))").arg(kBuildingLock), {{QStringLiteral("sName"), building}});
}

QStringList dropLeftovers(Database& maintenance)
{
    QStringList dropped;
    // Candidates are databases named with the prefix plus 1 to 12 hex digits that no session is
    // connected to, listed in name order.
    const auto leftovers = maintenance.rows(
        QStringLiteral("SELECT datname FROM pg_database d WHERE datname ~ '^%1[0-9a-f]{1,12}$' "
                       "AND NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.datname = d.datname) ORDER BY datname")
            .arg(kBuildingPrefix));
    for (const Row& r : leftovers) {
        const QString name = r.rawText(QStringLiteral("datname"));
        const Params byName{{QStringLiteral("sName"), name}};
        const QString lock = QStringLiteral("%1, hashtext(:sName)").arg(kBuildingLock);
        // A lock held by a live building session makes the try fail, so that copy is skipped.
        if (!maintenance.scalar(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(lock), byName).toBool()) continue;
        try {
            // Without FORCE: a session that connected meanwhile keeps it.
            maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(schema::quoteIdentifier(name)));
            dropped << name;
        } catch (const DbError&) {
            // Someone else's, or in use after all: left alone.
        }
        // Released whether or not the drop worked, so that the key does not stay locked on this
        // connection.
        maintenance.rows(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(lock), byName);
    }
    return dropped;
}

// ---- SQLite rows into COPY text ----

bool isBlank(const unsigned char* s, int n)
{
    // Zero length counts as blank, so an empty string in a number column becomes NULL below.
    for (int i = 0; i < n; ++i)
        if (!std::isspace(s[i])) return false;
    return true;
}

void appendDouble(PgCopyIn& copy, double v)
{
    // Seventeen digits give back the very same double on the server.
    char buf[40];
    // Written with 17 significant digits in general format; the 40-byte buffer holds the longest
    // such form, sign and exponent included.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
    copy.addPlain(buf, size_t(r.ptr - buf));
}

void appendInteger(PgCopyIn& copy, long long v)
{
    // 24 bytes fit any long long, sign included (at most 20 characters).
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    copy.addPlain(buf, size_t(r.ptr - buf));
}

[[noreturn]] void badValue(const TableDef& t, const QString& column, const QString& value)
{
    throw DbError(QStringLiteral("表 %1 的列 %2 有不能迁移的值：%3").arg(t.name, column, value));
}

void appendSqliteValue(PgCopyIn& copy, sqlite3_stmt* st, int i, const TableDef& t, const schema::ColumnDef& c)
{
    // The value's stored SQLite type decides how it is read, and the column definition decides how
    // it is written; a NULL goes out as NULL in any column.
    const int type = sqlite3_column_type(st, i);
    if (type == SQLITE_NULL) { copy.addNull(); return; }
    const auto* text = sqlite3_column_text(st, i);
    const int n = sqlite3_column_bytes(st, i);
    switch (c.type) {
    case ColumnType::Boolean: {
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            // Any non-zero number is true: 1, 2.5 and -1 give "t", while 0 and 0.0 give "f".
            copy.addPlain(sqlite3_column_double(st, i) != 0 ? "t" : "f", 1);
            return;
        }
        // Text booleans are accepted in a few spellings after trimming and lowering. Anything
        // else, such as "yes", stops the copy with the value in the message.
        const QString v = QString::fromUtf8(reinterpret_cast<const char*>(text), n).trimmed().toLower();
        if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("t")) copy.addPlain("t", 1);
        else if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("f")) copy.addPlain("f", 1);
        else badValue(t, c.name, v);
        return;
    }
    case ColumnType::Money:
    case ColumnType::Float:
        // Integers and doubles are written as digits; other non-blank text goes through unchanged
        // for the server to read as a number.
        if (type == SQLITE_INTEGER) appendInteger(copy, sqlite3_column_int64(st, i));
        else if (type == SQLITE_FLOAT) appendDouble(copy, sqlite3_column_double(st, i));
        // A blank in a number column is no number: it reads as nothing in every list.
        else if (isBlank(text, n)) copy.addNull();
        else copy.addText(reinterpret_cast<const char*>(text), size_t(n));
        return;
    case ColumnType::Integer:
    case ColumnType::Counter:
        if (type == SQLITE_INTEGER) appendInteger(copy, sqlite3_column_int64(st, i));
        else if (type == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(st, i);
            // A stored float goes into an integer column only when it has no fraction: 7.0 becomes
            // 7, while 7.5 stops the copy.
            if (d != std::floor(d)) badValue(t, c.name, QString::number(d, 'g', 17));
            appendInteger(copy, static_cast<long long>(d));
        } else if (isBlank(text, n)) copy.addNull();
        else copy.addText(reinterpret_cast<const char*>(text), size_t(n));
        return;
    case ColumnType::DateTime:
        // Dates must be stored as text, so a date kept as a number stops the copy; blank text
        // becomes NULL.
        if (type != SQLITE_TEXT) badValue(t, c.name, QString::fromUtf8(reinterpret_cast<const char*>(text), n));
        if (isBlank(text, n)) copy.addNull();
        else copy.addText(reinterpret_cast<const char*>(text), size_t(n));
        return;
    case ColumnType::Text:
    case ColumnType::Code:
    case ColumnType::Memo:
        // Text columns keep their content exactly, blanks and empty strings included.
        copy.addText(reinterpret_cast<const char*>(text), size_t(n));
        return;
    }
}

qint64 copySqliteTable(sqlite3* source, Database& target, const TableDef& t)
{
    const QStringList columns = columnNames(t);
    // Columns are selected in definition order, so result index i lines up with t.columns[i] in
    // the loop below.
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), t.name).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(source, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("读取表 %1 失败：%2").arg(t.name, QString::fromUtf8(sqlite3_errmsg(source))));
    // Finalizes the statement on every exit, including the throws below.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    PgCopyIn copy(target, t.name, columns);
    qint64 rows = 0;
    int rc;
    // Each row is streamed into the COPY as it is read; rows counts what was sent, for the
    // caller's progress.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < t.columns.size(); ++i) appendSqliteValue(copy, st, i, t, t.columns[i]);
        copy.endRow();
        ++rows;
    }
    // A step that ends in anything but SQLITE_DONE is a read error, not the end of the table.
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("读取表 %1 失败：%2").arg(t.name, QString::fromUtf8(sqlite3_errmsg(source))));
    copy.finish();
    return rows;
}

// Counters continue past the highest key copied, so the next row a client adds gets a
// fresh one.
void advanceIdentities(Database& target, const TableDef& t)
{
    for (const auto& c : t.columns) {
        if (c.type != ColumnType::Counter) continue;
        // setval with is_called false makes the given value the next one: with keys up to 41 the
        // next insert gets 42, and on an empty table 1. Table and column names are lowered for
        // pg_get_serial_sequence, matching how the server stores them.
        target.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(%1, %2), COALESCE(MAX(%3), 0) + 1, false) FROM %4")
                        .arg(quoteLiteral(t.name.toLower()), quoteLiteral(c.name.toLower()), c.name, t.name));
    }
}

// ---- server rows into SQLite ----

void bindServerValue(sqlite3_stmt* st, int i, const QVariant& v, const schema::ColumnDef& c)
{
    // A NULL stays NULL whatever the column type.
    if (v.isNull()) { sqlite3_bind_null(st, i); return; }
    switch (c.type) {
    case ColumnType::Money: {
        // Stored as the program stores money in a file: the exact amount as a number.
        const auto amount = Currency::parse(v.toString());
        if (!amount) throw DbError(QStringLiteral("列 %1 的金额无法读取：%2").arg(c.name, v.toString()));
        sqlite3_bind_double(st, i, amount->toDouble());
        return;
    }
    case ColumnType::Float: sqlite3_bind_double(st, i, v.toDouble()); return;
    case ColumnType::Boolean: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); return;
    case ColumnType::Integer:
    case ColumnType::Counter: sqlite3_bind_int64(st, i, v.toLongLong()); return;
    case ColumnType::DateTime: {
        // Dates are stored as "yyyy-MM-dd hh:mm:ss" text, with no fraction. SQLITE_TRANSIENT makes
        // SQLite copy the bytes, since s ends with this block.
        const QByteArray s = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
        sqlite3_bind_text(st, i, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        return;
    }
    case ColumnType::Text:
    case ColumnType::Code:
    case ColumnType::Memo: {
        const QByteArray s = v.toString().toUtf8();
        sqlite3_bind_text(st, i, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

qint64 copyServerTable(Database& source, sqlite3* target, const TableDef& t)
{
    const QStringList columns = columnNames(t);
    QStringList marks;
    // One positional marker per column, bound from 1 in the loop below.
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QByteArray insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(t.name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                                  .toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(target, insert.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("写入表 %1 失败：%2").arg(t.name, QString::fromUtf8(sqlite3_errmsg(target))));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    QSqlQuery q = source.cursor(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), t.name));
    qint64 rows = 0;
    while (q.next()) {
        // SQLite parameters count from 1, hence i + 1 against the query's 0-based values.
        for (int i = 0; i < t.columns.size(); ++i) bindServerValue(st, i + 1, q.value(i), t.columns[i]);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw DbError(QStringLiteral("写入表 %1 失败：%2").arg(t.name, QString::fromUtf8(sqlite3_errmsg(target))));
        // The reset lets the same prepared insert run for the next row; every parameter is bound
        // again each time.
        sqlite3_reset(st);
        ++rows;
    }
    return rows;
}

void verify(const TableTally& source, const TableTally& copy)
{
    // Both checks stop the whole copy; the sums are compared as lists of integer strings in column
    // order.
    if (source.rows != copy.rows)
        throw DbError(QStringLiteral("表 %1 校验失败：源 %2 行，副本 %3 行。").arg(source.table).arg(source.rows).arg(copy.rows));
    if (source.sums != copy.sums)
        throw DbError(QStringLiteral("表 %1 校验失败：金额或数量合计不符（源 %2，副本 %3）。")
                          .arg(source.table, source.sums.join(QLatin1Char('/')), copy.sums.join(QLatin1Char('/'))));
}

// Turns a failure to connect into a message saying the catalogue must be created first.
std::unique_ptr<Database> openCatalog(const PgOptions& server, const QString& catalog)
{
    try {
        return Database::openPostgres(on(server, catalog));
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("不能打开账套目录数据库 %1（请先建立它）：%2").arg(catalog, e.message()));
    }
}

// One snapshot of a SQLite source for the whole copy: tallies and rows agree even if a
// desktop client is still writing to the file.
class SqliteReadSnapshot {
public:
    // Opens a transaction on the source handle for as long as the copy lasts. The destructor rolls
    // it back, which only ends the read, since nothing is written through it.
    explicit SqliteReadSnapshot(sqlite3* h) : m_h(h) { sqlite3_exec(m_h, "BEGIN", nullptr, nullptr, nullptr); }
    ~SqliteReadSnapshot() { sqlite3_exec(m_h, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    sqlite3* m_h;
};

} // namespace

void checkIsAccountSet(Database& db)
{
    for (const TableDef& t : schema::accountSetTables()) {
        try {
            // WHERE 1=0 reads no row but still fails when the table or any defined column is
            // missing.
            db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE 1=0").arg(columnNames(t).join(QStringLiteral(", ")), t.name));
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("不是本程序的账套（表 %1 不符：%2）").arg(t.name, e.message()));
        }
    }
    const int version = db.scalar(QStringLiteral("SELECT MAX(SchemaVersion) FROM SysVersion")).toInt();
    // Only a set at exactly this program's version is copied, so both sides share one table
    // layout.
    if (version != schema::schemaVersion())
        throw DbError(QStringLiteral("账套的结构版本 %1 与本程序的 %2 不同，不能迁移；请先用本程序打开一次该账套（打开时自动升级）。").arg(version).arg(schema::schemaVersion()));
}

TableTally tallyTable(Database& db, const TableDef& t)
{
    QStringList parts{QStringLiteral("COUNT(*)")};
    for (const auto& c : t.columns) {
        if (!tallied(c.type)) continue;
        // Each tallied column is summed as whole ten-thousandths, so 12.34567 counts as 123457.
        // SQLite casts to integer and PostgreSQL rounds numeric and returns text, so neither side
        // is compared as a double.
        parts << (db.isSqlite() ? QStringLiteral("COALESCE(SUM(CAST(ROUND(%1 * 10000) AS INTEGER)), 0)").arg(c.name)
                                : QStringLiteral("COALESCE(SUM(ROUND(%1::numeric * 10000)), 0)::text").arg(c.name));
    }
    QSqlQuery q = db.cursor(QStringLiteral("SELECT %1 FROM %2").arg(parts.join(QStringLiteral(", ")), t.name));
    TableTally tally;
    tally.table = t.name;
    if (!q.next()) return tally;
    tally.rows = q.value(0).toLongLong();
    // The text is turned into a number and back, so both engines' sums end up in the same decimal
    // form, such as "123457".
    for (int i = 1; i < parts.size(); ++i) tally.sums << QString::number(q.value(i).toString().toLongLong());
    return tally;
}

MigrationResult migrateToServer(const QString& file, const PgOptions& server, const QString& name,
                                const std::optional<CatalogEntry>& entry, const MigrationProgress& progress,
                                const QString& catalogName)
{
    // Checked before anything is opened, since the name becomes the final database name.
    if (!schema::isValidDatabaseName(name))
        throw DbError(QStringLiteral("账套名称不合法：只能由字母、数字、下划线和汉字组成，最长 63 字节。"));
    if (!QFileInfo(file).isFile()) throw DbError(QStringLiteral("账套文件不存在：%1").arg(file));
    std::unique_ptr<Database> source;
    try {
        // The source file is opened read-only.
        source = Database::openSqlite(file, Database::OpenMode::ReadOnly);
        checkIsAccountSet(*source);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("不能迁移 %1：%2").arg(file, e.message()));
    }

    auto catalog = openCatalog(server, catalogName);
    std::unique_ptr<Database> maintenance = openMaintenance(server);
    const Params byName{{QStringLiteral("sName"), name}};
    // Looked up both in the catalogue and among the server's databases, so a set is neither listed
    // twice nor laid over an unlisted database.
    if (catalog->exists(QStringLiteral("SELECT DBName FROM MultiDBTable WHERE DBName=:sName"), byName)
        || maintenance->exists(QStringLiteral("SELECT datname FROM pg_database WHERE datname=:sName"), byName))
        throw DbError(QStringLiteral("账套已存在：%1").arg(name));

    MigrationResult result;
    // Leftovers of killed copies are cleared before starting, so they do not pile up; their names
    // go back to the caller.
    result.removedLeftovers = dropLeftovers(*maintenance);
    const QString building = kBuildingPrefix + randomSuffix();
    // The lock is taken before CREATE DATABASE, so that dropLeftovers in another process cannot
    // drop the new database while no session is connected to it yet.
    holdBuildingLock(*maintenance, building);
    maintenance->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(schema::quoteIdentifier(building)));
    // Names the database to drop on failure: the building name until the rename, the final name
    // after it.
    QString created = building;
    try {
        {
            auto target = Database::openPostgres(on(server, building));
            sqlite3* h = sqliteHandle(*source);
            // The source read and the whole target fill each run in one transaction, and nothing
            // in the target is committed before every table has passed its check.
            SqliteReadSnapshot snapshot(h);
            Transaction tx(*target);
            schema::createAccountSetTables(*target);
            for (const TableDef& t : schema::accountSetTables()) {
                const qint64 rows = copySqliteTable(h, *target, t);
                advanceIdentities(*target, t);
                // The source tally is read inside the same snapshot as the rows, so it matches
                // what was copied.
                const TableTally expected = tallyTable(*source, t);
                verify(expected, tallyTable(*target, t));
                result.tables << expected;
                result.rows += rows;
                if (progress) progress(t.name, rows);
            }
            // Gives the planner fresh statistics after the bulk load.
            target->exec(QStringLiteral("ANALYZE"));
            tx.commit();
            // Made here by the one who owns the new tables; the program's own login may not.
            schema::ensureTextIndexes(*target);
        }
        // The inner block has ended before this, so the target and its transaction are gone;
        // PostgreSQL refuses to rename a database that other sessions are connected to.
        maintenance->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                              .arg(schema::quoteIdentifier(building), schema::quoteIdentifier(name)));
        created = name;
        // A set moved from another catalogue keeps its password hash, note and creation text.
        // Otherwise it is registered under the default password with the current time.
        if (entry) schema::registerAccountSetHashed(*catalog, name, entry->passwordHash, entry->note, entry->created);
        else schema::registerAccountSet(*catalog, name, QString(), QString());
    } catch (...) {
        // Drops whichever database exists under created, then rethrows the original error.
        dropQuietly(server, maintenance, created);
        throw;
    }
    return result;
}

MigrationResult migrateToFile(const PgOptions& server, const QString& name, const QString& file,
                              const MigrationProgress& progress, const QString& catalogName)
{
    // An existing file is never overwritten.
    if (QFileInfo::exists(file)) throw DbError(QStringLiteral("文件已存在：%1").arg(file));
    std::unique_ptr<Database> source;
    try {
        source = Database::openPostgres(on(server, name));
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("不能打开服务器上的账套 %1：%2").arg(name, e.message()));
    }
    try {
        checkIsAccountSet(*source);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("不能迁移 %1：%2").arg(name, e.message()));
    }

    MigrationResult result;
    try {
        auto catalog = Database::openPostgres(on(server, catalogName));
        // The catalogue row is optional: without one, result.entry stays empty.
        if (auto row = catalog->firstRow(QStringLiteral("SELECT DBData, DBPwd, DBNote FROM MultiDBTable WHERE DBName=:sName"),
                                         {{QStringLiteral("sName"), name}}))
            result.entry = CatalogEntry{row->rawText(QStringLiteral("DBPwd")), row->rawText(QStringLiteral("DBNote")),
                                        row->rawText(QStringLiteral("DBData"))};
    } catch (const DbError&) {
        // A set outside any catalogue is copied all the same; the caller lists it.
    }

    const QFileInfo info(file);
    // Built as a hidden file in the target's own directory, such as .shop.db.3fa0c1.part for
    // shop.db, so that the final rename stays within one directory.
    const QString building = info.absoluteDir().filePath(QStringLiteral(".%1.%2.part").arg(info.fileName(), randomSuffix()));
    auto removeBuilding = [&] {
        // Also removes the side files SQLite may leave next to the database.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(building + QLatin1String(suffix));
    };
    try {
        {
            auto target = Database::openSqlite(building, Database::OpenMode::Create);
            sqlite3* h = sqliteHandle(*target);
            Transaction read(*source);
            // Every table from one snapshot of the server set, however busy it is.
            source->exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
            Transaction tx(*target);
            schema::createAccountSetTables(*target);
            for (const TableDef& t : schema::accountSetTables()) {
                const qint64 rows = copyServerTable(*source, h, t);
                const TableTally expected = tallyTable(*source, t);
                verify(expected, tallyTable(*target, t));
                result.tables << expected;
                result.rows += rows;
                if (progress) progress(t.name, rows);
            }
            // The target commits before the source read ends, and both end before the inner block
            // closes.
            tx.commit();
            read.commit();
        }
        // The rename comes after the inner block, once the target database object is gone.
        if (!QFile::rename(building, file)) throw DbError(QStringLiteral("不能写入文件：%1").arg(file));
    } catch (...) {
        // Any failure, a failed rename included, leaves no partial file behind.
        removeBuilding();
        throw;
    }
    return result;
}

} // namespace kv::db
