#include "db/Database.h"

#include "db/AfterCommitFailure.h"

#include "db/PgHandle.h"
#include "db/PgPipeline.h"
#include "db/SqliteHandle.h"
#include "db/SqliteStatements.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QRegularExpression>
#include <QSqlError>
#include <QThread>
#include <utility>

namespace kv::db {

namespace {

QAtomicInt g_counter;

DbError errorOf(const QSqlError& e)
{
    QString msg = e.databaseText().trimmed();
    if (msg.isEmpty()) msg = e.text().trimmed();
    return DbError(msg, e.nativeErrorCode());
}

// libpq may hand over the server's farewell (57P01 at a shutdown, class 08) before it
// has noticed the closed socket itself.
bool isFarewell(const DbError& e)
{
    const QString& state = e.sqlState();
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02")
        || state == QLatin1String("57P03");
}

} // namespace

bool DbError::isUniqueViolation() const
{
    // PostgreSQL SQLSTATE 23505; SQLite extended codes 2067 (UNIQUE) and 1555 (PRIMARY KEY).
    return m_sqlState == QLatin1String("23505") || m_sqlState == QLatin1String("2067")
        || m_sqlState == QLatin1String("1555") || m_message.contains(QLatin1String("UNIQUE constraint failed"));
}

Database::Database(const QString& name, Engine engine, QString location)
    : m_name(name), m_dialect(engine), m_location(std::move(location)) {}

std::unique_ptr<Database> Database::openSqlite(const QString& path, OpenMode mode)
{
    if (mode != OpenMode::Create && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(path));
    const QString name = QStringLiteral("kv_sqlite_%1").arg(g_counter.fetchAndAddRelaxed(1));
    std::unique_ptr<Database> db(new Database(name, Engine::SQLite, path));
    {
        QSqlDatabase h = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        h.setDatabaseName(path);
        h.setConnectOptions(mode == OpenMode::ReadOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000;QSQLITE_OPEN_READONLY")
                                                       : QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        h.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!h.open()) throw errorOf(h.lastError());
    }
    if (mode == OpenMode::ReadOnly) return db;
    db->run(QStringLiteral("PRAGMA foreign_keys=ON"), {}, true);
    db->run(QStringLiteral("PRAGMA journal_mode=WAL"), {}, true);
    db->run(QStringLiteral("PRAGMA synchronous=NORMAL"), {}, true);
    return db;
}

bool isValidSslMode(const QString& mode)
{
    static const QStringList modes{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                                   QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes.contains(mode);
}

bool isValidTargetSessionAttrs(const QString& attrs)
{
    static const QStringList attrsKnown{QString(), QStringLiteral("any"), QStringLiteral("read-write"), QStringLiteral("read-only"),
                                        QStringLiteral("primary"), QStringLiteral("standby"), QStringLiteral("prefer-standby")};
    return attrsKnown.contains(attrs);
}

std::unique_ptr<Database> Database::openPostgres(const PgOptions& o)
{
    if (!isValidTargetSessionAttrs(o.targetSessionAttrs))
        throw DbError(QStringLiteral("target_session_attrs 不合法：%1").arg(o.targetSessionAttrs));
    // The mode is spliced into libpq's connection string, so only its own words pass.
    if (!isValidSslMode(o.sslMode)) throw DbError(QStringLiteral("加密连接方式 sslmode 不合法：%1").arg(o.sslMode));
    const QString name = QStringLiteral("kv_pg_%1").arg(g_counter.fetchAndAddRelaxed(1));
    std::unique_ptr<Database> db(new Database(name, Engine::PostgreSQL, o.database));
    db->m_pgOptions = o;
    db->openPostgresHandle();
    return db;
}

void Database::openPostgresHandle()
{
    const PgOptions& o = *m_pgOptions;
    QSqlDatabase h = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    h.setHostName(o.host);
    h.setDatabaseName(o.database);
    h.setUserName(o.user);
    if (!o.password.isEmpty()) h.setPassword(o.password);
    // Only numbers and words checked above reach the options, which the driver passes on as
    // they are; the host is quoted by the driver.
    QString options = QStringLiteral("connect_timeout=%1;sslmode=%2").arg(o.connectTimeoutSeconds).arg(o.sslMode);
    if (o.ports.isEmpty()) {
        h.setPort(o.port);
    } else {
        QStringList ports;
        for (int p : o.ports) ports << QString::number(p);
        h.setPort(-1);
        options += QStringLiteral(";port=") + ports.join(QLatin1Char(','));
    }
    if (!o.targetSessionAttrs.isEmpty()) options += QStringLiteral(";target_session_attrs=") + o.targetSessionAttrs;
    h.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // A report is one statement over many rows, run once: compiling its plan costs seconds
    // on a large union and never pays back within the run, so sessions run uncompiled.
    // The session's settings travel in its start-up message, as a statement each would be
    // a round trip of every start.
    QStringList settings{QStringLiteral("client_min_messages=warning"), QStringLiteral("jit=off")};
    if (o.statementTimeoutMs >= 0) settings << QStringLiteral("statement_timeout=%1").arg(o.statementTimeoutMs);
    h.setConnectOptions(options + QStringLiteral(";options='-c ") + settings.join(QStringLiteral(" -c ")) + QLatin1Char('\''));
    if (!h.open()) {
        // A server older than jit (11) refuses a session that names it, and a connection
        // pooler may take no settings at start-up: those get them as statements.
        const DbError refused = errorOf(h.lastError());
        if (!refused.message().contains(QLatin1String("\"jit\"")) && !refused.message().contains(QLatin1String("startup parameter")))
            throw refused;
        h.close();
        h.setConnectOptions(options);
        if (!h.open()) throw errorOf(h.lastError());
        QString set = QStringLiteral("SET client_min_messages TO WARNING");
        if (PQserverVersion(pgHandle(h)) >= 110000) set += QStringLiteral("; SET jit = off");
        if (o.statementTimeoutMs >= 0) set += QStringLiteral("; SET statement_timeout = %1").arg(o.statementTimeoutMs);
        runOnce(set, {}, false);
    }
    if (!o.sessionRole.isEmpty())
        runOnce(QStringLiteral("SET SESSION ROLE \"%1\"").arg(QString(o.sessionRole).replace(QLatin1Char('"'), QStringLiteral("\"\""))), {}, true);
    if (o.readOnly) runOnce(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"), {}, true);
}

bool Database::connectionLost() const
{
    if (isSqlite() || m_name.isEmpty()) return false;
    PGconn* c = pgHandle(handle());
    return !c || PQstatus(c) == CONNECTION_BAD;
}

void Database::reconnect()
{
    if (!m_pgOptions || m_name.isEmpty()) throw DbError(QStringLiteral("数据库连接已关闭"));
    if (m_depth > 0) throw DbError(QStringLiteral("事务进行中，不能重新连接。"));
    m_prepared.clear();
    m_pipeline.reset();
    m_deferred.clear();
    handle().close();
    int delay = m_pgOptions->retryDelayMs;
    QString reason;
    for (int attempt = 0; attempt < std::max(1, m_pgOptions->reconnectAttempts); ++attempt) {
        // A restarted server usually answers at once; a busy or rebooting one gets time.
        if (attempt > 0) {
            QThread::msleep(ulong(delay));
            delay *= 2;
        }
        try {
            openPostgresHandle();
            ++m_reconnects;
            return;
        } catch (const DbError& e) {
            reason = e.message();
            handle().close();
        }
    }
    throw DbError(QStringLiteral("与数据库服务器的连接已中断，重新连接失败：%1").arg(reason));
}

bool Database::recoverFrom(const QString& sql, bool repeatable)
{
    if (m_depth > 0 || m_name.isEmpty() || !m_pgOptions) return false;
    reconnect();
    if (repeatable) return true;
    // A statement that reads (or begins a transaction) did nothing on the lost connection
    // and runs again. A lone write may have reached the server just before the line
    // went, so the person who started it looks before doing it again.
    static const QStringList readers{QStringLiteral("SELECT"), QStringLiteral("SET"), QStringLiteral("SHOW"),
                                     QStringLiteral("BEGIN"), QStringLiteral("START")};
    const QString first = sql.trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper();
    if (readers.contains(first)) return true;
    throw DbError(QStringLiteral("与数据库服务器的连接曾中断，现已重新连接；刚才的操作可能没有完成，请查看后重试。"));
}

Database::~Database() { close(); }

void Database::close()
{
    if (m_name.isEmpty()) return;
    m_sqliteStatements.reset();
    m_pipeline.reset();
    m_deferred.clear();
    m_beginWaiting = false;
    {
        QSqlDatabase h = QSqlDatabase::database(m_name, false);
        if (h.isOpen()) h.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    // The kept statements go after their driver: a server frees a session's prepared
    // statements when it ends, and releasing each one first costs a round trip apiece.
    m_prepared.clear();
    m_name.clear();
}

QSqlDatabase Database::handle() const { return QSqlDatabase::database(m_name, false); }

PositionalSql toPositional(const QString& sql)
{
    PositionalSql out;
    out.sql.reserve(sql.size());
    const int n = sql.size();
    auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Copy the quoted text whole; a doubled quote stays inside it.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out.sql += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) { out.sql += QLatin1String("::"); ++i; continue; }
            const bool afterIdent = i > 0 && isIdent(sql[i - 1]);
            if (!afterIdent && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
                int j = i + 1;
                while (j < n && isIdent(sql[j])) ++j;
                out.names << sql.mid(i + 1, j - i - 1);
                out.sql += QLatin1Char('?');
                i = j - 1;
                continue;
            }
        }
        out.sql += c;
    }
    return out;
}

QVariant bindValue(const QVariant& v, Engine engine)
{
    if (!v.isValid()) return QVariant(QMetaType::fromType<QString>());
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = v.value<Currency>();
        // The last guard of the range: nothing a double cannot hold exactly reaches a table.
        if (!c.inRange()) throw DbError(currencyRangeText());
        // SQLite must get a number so arithmetic in SQL works; PostgreSQL gets exact text.
        return engine == Engine::SQLite ? QVariant(c.toDouble()) : QVariant(c.toSqlText());
    }
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        if (v.isNull()) return QVariant(QMetaType::fromType<QString>());
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        if (v.isNull()) return QVariant(QMetaType::fromType<QString>());
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::Bool:
        return engine == Engine::SQLite ? QVariant(v.toBool() ? 1 : 0) : v;
    default:
        return v;
    }
}

QString quoteLiteral(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QSqlQuery Database::run(const QString& sql, const Params& params, bool forwardOnly)
{
    try {
        return runOnce(sql, params, forwardOnly);
    } catch (const DbError& e) {
        if (!(isFarewell(e) || connectionLost()) || !recoverFrom(sql)) throw;
    }
    return runOnce(sql, params, forwardOnly);
}

QSqlQuery Database::runOnce(const QString& sql, const Params& params, bool forwardOnly)
{
    if (m_name.isEmpty()) throw DbError(QStringLiteral("数据库连接已关闭"));
    flushDeferred();
    observe(sql, params);
    QSqlQuery q(handle());
    q.setForwardOnly(forwardOnly);
    const PositionalSql ps = toPositional(sql);
    if (ps.names.isEmpty()) {
        if (!q.exec(sql)) throw errorOf(q.lastError());
        return q;
    }
    if (!q.prepare(ps.sql)) throw errorOf(q.lastError());
    bind(q, ps.names, params);
    if (!q.exec()) throw errorOf(q.lastError());
    return q;
}

namespace {

const QVariant& paramValue(const Params& params, const QString& name)
{
    auto it = params.constFind(name);
    if (it != params.constEnd()) return *it;
    // Parameter names are matched without regard to case, as the engines do with columns.
    for (auto k = params.constBegin(); k != params.constEnd(); ++k)
        if (k.key().compare(name, Qt::CaseInsensitive) == 0) return *k;
    throw DbError(QStringLiteral("未绑定参数 :%1").arg(name));
}

// Statements that change the schema: a kept query compiled against the old one may no
// longer fit it (PostgreSQL refuses a cached plan whose result columns changed).
bool changesSchema(const QString& sql)
{
    QString first;
    for (const QChar c : sql.trimmed()) {
        if (!c.isLetter()) break;
        first += c.toUpper();
    }
    return first == QLatin1String("CREATE") || first == QLatin1String("ALTER") || first == QLatin1String("DROP");
}

// The values of the named parameters in bound form, when the pipeline carries every one.
std::optional<QVariantList> carriedValues(const QStringList& names, const Params& params, Engine engine)
{
    QVariantList values;
    values.reserve(names.size());
    for (const QString& name : names) {
        values << bindValue(paramValue(params, name), engine);
        if (!PgPipeline::carries(values.last())) return std::nullopt;
    }
    return values;
}

// The first column of a query's first row; the query is finished, so it holds nothing.
QVariant firstValue(QSqlQuery& q)
{
    QVariant out = q.next() ? q.value(0) : QVariant();
    q.finish();
    return out;
}

} // namespace

void Database::bind(QSqlQuery& q, const QStringList& names, const Params& params) const
{
    for (int i = 0; i < names.size(); ++i) q.bindValue(i, bindValue(paramValue(params, names[i]), engine()));
}

int Database::execPrepared(const QString& sql, const Params& params)
{
    if (!isSqlite()) {
        int changed = 0;
        if (onServer(sql, params, nullptr, 0, &changed)) return changed;
    }
    try {
        return execPreparedOnce(sql, params);
    } catch (const DbError& e) {
        if (!(isFarewell(e) || connectionLost()) || !recoverFrom(sql)) throw;
    }
    return execPreparedOnce(sql, params);
}

bool Database::onServer(const QString& sql, const Params& params, QList<Row>* rows, int maxRows, int* changed, bool repeatable)
{
    try {
        return onServerOnce(sql, params, rows, maxRows, changed);
    } catch (const DbError& e) {
        if (!(isFarewell(e) || connectionLost()) || !recoverFrom(sql, repeatable)) throw;
    }
    if (rows) rows->clear();
    return onServerOnce(sql, params, rows, maxRows, changed);
}

bool Database::onServerOnce(const QString& sql, const Params& params, QList<Row>* rows, int maxRows, int* changed)
{
    if (m_name.isEmpty()) throw DbError(QStringLiteral("数据库连接已关闭"));
    const PositionalSql& ps = positional(sql);
    std::optional<QVariantList> values = carriedValues(ps.names, params, engine());
    if (!values) return false;
    const PgPipeline::Write statement{ps.sql, std::move(*values)};
    // Told once, whether it runs here or (nothing sent) through the driver after all. It
    // travels with the transaction's waiting BEGIN and writes.
    bool sent = false;
    try {
        sent = sendDeferred(false, &statement, rows, maxRows, changed);
    } catch (...) {
        observe(sql, params);
        throw;
    }
    if (sent) observe(sql, params);
    return sent;
}

Database::PreparedStatement& Database::preparedFor(const QString& sql)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        // Statements are kept per text; a program has a bounded set of them, but a bound
        // keeps a caller that splices values from growing the set without end.
        if (m_prepared.size() >= 256) m_prepared.clear();
        const PositionalSql& ps = positional(sql);
        PreparedStatement p{QSqlQuery(handle()), ps.names};
        p.query.setForwardOnly(true);
        if (!p.query.prepare(ps.sql)) throw errorOf(p.query.lastError());
        it = m_prepared.emplace(sql, std::move(p)).first;
    }
    return it->second;
}

QSqlQuery& Database::preparedRead(const QString& sql, const Params& params, bool repeatable)
{
    try {
        return preparedReadOnce(sql, params);
    } catch (const DbError& e) {
        if (!(isFarewell(e) || connectionLost()) || !recoverFrom(sql, repeatable)) throw;
    }
    return preparedReadOnce(sql, params);
}

QSqlQuery& Database::preparedReadOnce(const QString& sql, const Params& params)
{
    if (m_name.isEmpty()) throw DbError(QStringLiteral("数据库连接已关闭"));
    flushDeferred();
    observe(sql, params);
    PreparedStatement& p = preparedFor(sql);
    bind(p.query, p.names, params);
    if (!p.query.exec()) {
        const DbError error = errorOf(p.query.lastError());
        // Compiled again next time: the failure may be the statement's own (a table that
        // changed under it).
        m_prepared.erase(sql);
        throw error;
    }
    return p.query;
}

int Database::execPreparedOnce(const QString& sql, const Params& params)
{
    if (m_name.isEmpty()) throw DbError(QStringLiteral("数据库连接已关闭"));
    if (isSqlite()) {
        observe(sql, params);
        if (!m_sqliteStatements) m_sqliteStatements = std::make_unique<SqliteStatements>(sqliteHandle(*this));
        return m_sqliteStatements->exec(sql, [&](const QString& name) { return bindValue(paramValue(params, name), engine()); });
    }
    flushDeferred();
    observe(sql, params);
    PreparedStatement& p = preparedFor(sql);
    QSqlQuery& q = p.query;
    bind(q, p.names, params);
    const bool ok = q.exec();
    const int changed = ok ? q.numRowsAffected() : 0;
    const QSqlError error = q.lastError();
    // Finished at once, so a kept statement never holds a read or a lock.
    q.finish();
    if (!ok) throw errorOf(error);
    return changed;
}

void Database::execDeferred(const QString& sql, const Params& params)
{
    if (isSqlite() || m_depth == 0 || m_name.isEmpty()) {
        exec(sql, params);
        return;
    }
    const PositionalSql& ps = positional(sql);
    std::optional<QVariantList> values = carriedValues(ps.names, params, engine());
    // A value only Qt's driver knows how to send: the write goes the ordinary way.
    if (!values) {
        exec(sql, params);
        return;
    }
    // Told in the order the program wrote them, which is the order they run in.
    observe(sql, params);
    m_deferred.append({sql, params, ps.sql, std::move(*values)});
}

const PositionalSql& Database::positional(const QString& sql)
{
    auto it = m_positional.find(sql);
    if (it == m_positional.end()) {
        if (m_positional.size() >= 256) m_positional.clear();
        it = m_positional.emplace(sql, toPositional(sql)).first;
    }
    return it->second;
}

bool Database::sendDeferred(bool commit, const PgPipeline::Write* last, QList<Row>* rows, int maxRows, int* changed)
{
    if (!m_pipeline) m_pipeline = std::make_unique<PgPipeline>(pgHandle(handle()));
    QList<PgPipeline::Write> writes;
    writes.reserve(m_deferred.size() + 1);
    for (const DeferredWrite& w : m_deferred) writes.append({w.positional, w.values});
    if (last) writes.append(*last);
    const bool begins = m_beginWaiting;
    // The last statement's answer is wanted when it was handed in.
    const auto send = [&](bool withBegin) {
        return last ? m_pipeline->query(writes, withBegin, rows, maxRows, changed) : m_pipeline->run(writes, withBegin, commit);
    };
    try {
        if (!send(begins)) return false;
    } catch (const DbError& e) {
        // The transaction has failed: what waited is gone with it.
        m_deferred.clear();
        m_beginWaiting = false;
        // Unless nothing of it had reached the server before: the BEGIN went with these,
        // so a connection the server dropped while idle is opened again and all of it
        // sent there.
        if (!begins || !(isFarewell(e) || connectionLost())) throw;
        reopenBeforeBegin();
        m_pipeline = std::make_unique<PgPipeline>(pgHandle(handle()));
        if (rows) rows->clear();
        if (!send(true)) throw DbError(QStringLiteral("与数据库服务器的连接已中断。"));
    } catch (...) {
        m_deferred.clear();
        m_beginWaiting = false;
        throw;
    }
    m_deferred.clear();
    m_beginWaiting = false;
    return true;
}

void Database::flushDeferred()
{
    if (m_deferred.isEmpty() && !m_beginWaiting) return;
    if (sendDeferred(false)) return;
    // The connection could not take them together: BEGIN, then one by one, in order.
    const QList<DeferredWrite> waiting = std::exchange(m_deferred, {});
    if (std::exchange(m_beginWaiting, false)) beginOnDriver();
    for (const DeferredWrite& w : waiting) execPreparedOnce(w.sql, w.params);
}

int Database::exec(const QString& sql, const Params& params)
{
    if (!params.isEmpty()) return execPrepared(sql, params);
    if (changesSchema(sql)) {
        m_prepared.clear();
        m_sqliteStatements.reset();
        if (m_pipeline) m_pipeline->forgetStatements();
    }
    QSqlQuery q = run(sql, params, true);
    return q.numRowsAffected();
}

QList<Row> Database::rows(const QString& sql, const Params& params)
{
    QList<Row> out;
    if (params.isEmpty()) {
        QSqlQuery q = run(sql, params, true);
        while (q.next()) out.append(Row(q.record()));
        return out;
    }
    if (!isSqlite() && onServer(sql, params, &out, -1, nullptr)) return out;
    QSqlQuery& q = preparedRead(sql, params);
    while (q.next()) out.append(Row(q.record()));
    q.finish();
    return out;
}

std::optional<Row> Database::firstRow(const QString& sql, const Params& params)
{
    if (params.isEmpty()) {
        QSqlQuery q = run(sql, params, true);
        if (!q.next()) return std::nullopt;
        return Row(q.record());
    }
    if (auto first = firstOnServer(sql, params)) return *first;
    QSqlQuery& q = preparedRead(sql, params);
    std::optional<Row> out;
    if (q.next()) out = Row(q.record());
    q.finish();
    return out;
}

QVariant Database::scalar(const QString& sql, const Params& params)
{
    if (params.isEmpty()) {
        QSqlQuery q = run(sql, params, true);
        if (!q.next()) return {};
        return q.value(0);
    }
    if (auto first = firstOnServer(sql, params)) return *first ? (*first)->value(0) : QVariant();
    return firstValue(preparedRead(sql, params));
}

std::optional<qint64> Database::firstNumber(const QString& sql, const Params& params)
{
    if (isSqlite()) {
        if (m_name.isEmpty()) throw DbError(QStringLiteral("数据库连接已关闭"));
        observe(sql, params);
        if (!m_sqliteStatements) m_sqliteStatements = std::make_unique<SqliteStatements>(sqliteHandle(*this));
        std::optional<qint64> first;
        m_sqliteStatements->exec(sql, [&](const QString& name) { return bindValue(paramValue(params, name), engine()); }, &first);
        return first;
    }
    if (auto first = firstOnServer(sql, params)) return *first ? std::optional<qint64>((*first)->value(0).toLongLong()) : std::nullopt;
    QSqlQuery& q = preparedRead(sql, params);
    std::optional<qint64> out;
    if (q.next()) out = q.value(0).toLongLong();
    q.finish();
    return out;
}

QVariant Database::scalarRepeatable(const QString& sql, const Params& params)
{
    if (auto first = firstOnServer(sql, params, true)) return *first ? (*first)->value(0) : QVariant();
    return firstValue(preparedRead(sql, params, true));
}

std::optional<std::optional<Row>> Database::firstOnServer(const QString& sql, const Params& params, bool repeatable)
{
    QList<Row> found;
    if (isSqlite() || !onServer(sql, params, &found, 1, nullptr, repeatable)) return std::nullopt;
    return found.isEmpty() ? std::optional<Row>() : std::optional<Row>(found.first());
}

QSqlQuery Database::cursor(const QString& sql, const Params& params, bool forwardOnly)
{
    return run(sql, params, forwardOnly);
}

void Database::readAtOnce(const QString& sql, const Params& params, const std::function<void(QSqlQuery&)>& read)
{
    if (!isSqlite()) {
        QSqlQuery q = run(sql, params, true);
        read(q);
        return;
    }
    // A copy shares the kept statement and outlives the cache being emptied meanwhile.
    QSqlQuery q = preparedRead(sql, params);
    // Reset whatever `read` does: a statement left open holds this connection's snapshot.
    struct Finish {
        QSqlQuery& q;
        ~Finish() { q.finish(); }
    } finish{q};
    read(q);
}

void Database::execScript(const QString& script)
{
    m_prepared.clear();
    m_sqliteStatements.reset();
    if (m_pipeline) m_pipeline->forgetStatements();
    const QStringList parts = script.split(QLatin1Char(';'));
    for (const QString& p : parts) {
        if (p.trimmed().isEmpty()) continue;
        run(p, {}, true);
    }
}

qint64 Database::lastInsertId(const QString& table, const QString& column)
{
    if (isSqlite()) return scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    // currval of the identity's own sequence: exact for this session even with other clients.
    return scalar(QStringLiteral("SELECT currval(pg_get_serial_sequence(%1, %2))")
                      .arg(quoteLiteral(table.toLower()), quoteLiteral(column.toLower())))
        .toLongLong();
}

Transaction Database::transaction() { return Transaction(*this); }

void Database::afterCommit(std::function<void()> fn)
{
    if (m_depth > 0) m_afterCommit.push_back(std::move(fn));
    else fn();
}

void Database::begin()
{
    if (m_depth++ > 0) return;
    m_rollbackOnly = false;
    if (isSqlite()) {
        // IMMEDIATE takes the write lock at once, so two writers queue instead of deadlocking.
        // A refused BEGIN ("database is locked") opened nothing: the depth must fall back,
        // or every later transaction of this connection would join one that never began.
        try {
            run(QStringLiteral("BEGIN IMMEDIATE"), {}, true);
        } catch (...) {
            --m_depth;
            throw;
        }
    } else {
        // On a server BEGIN travels with the transaction's first statement: one round trip
        // fewer per transaction, and none at all for one that ends up writing nothing.
        m_beginWaiting = true;
    }
}

void Database::beginOnDriver()
{
    if (handle().transaction()) return;
    const DbError e = errorOf(handle().lastError());
    if (!isFarewell(e) && !connectionLost()) throw e;
    reopenBeforeBegin();
    if (!handle().transaction()) throw errorOf(handle().lastError());
}

void Database::reopenBeforeBegin()
{
    // Nothing of this transaction has run yet: a connection the server dropped while idle
    // is opened again and the transaction begins there.
    const int depth = std::exchange(m_depth, 0);
    try {
        reconnect();
    } catch (...) {
        m_depth = depth;
        throw;
    }
    m_depth = depth;
}

void Database::commit()
{
    if (m_depth <= 0) return;
    if (--m_depth > 0) return;
    if (m_rollbackOnly) {
        rollback();
        throw DbError(QStringLiteral("事务中有操作失败，已回滚。"));
    }
    if (isSqlite()) {
        try {
            run(QStringLiteral("COMMIT"), {}, true);
        } catch (const DbError&) {
            m_afterCommit.clear();
            // A refused COMMIT (deferred constraint, I/O error) leaves SQLite's
            // transaction open; end it, or the connection would stay inside it.
            QSqlQuery q(handle());
            q.exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    } else {
        QSqlDatabase h = handle();
        // Waiting writes travel with the COMMIT; a transaction that sent nothing has nothing
        // to end.
        bool committed = m_beginWaiting && m_deferred.isEmpty();
        m_beginWaiting = m_beginWaiting && !committed;
        try {
            if (!committed && !m_deferred.isEmpty()) committed = sendDeferred(true);
            if (!committed) flushDeferred();
        } catch (const DbError&) {
            m_afterCommit.clear();
            h.rollback();
            throw;
        }
        if (!committed && !h.commit()) {
            m_afterCommit.clear();
            const DbError e = errorOf(h.lastError());
            h.rollback();
            throw e;
        }
    }
    // Every effect runs even when one fails; the first failure is reported as what it is:
    // the work itself is committed.
    const auto pending = std::exchange(m_afterCommit, {});
    std::optional<AfterCommitFailure> failure;
    for (const auto& fn : pending) {
        try {
            fn();
        } catch (const AfterCommitFailure& e) {
            if (!failure) failure = e;
        } catch (const std::exception& e) {
            if (!failure) failure = AfterCommitFailure(QStringLiteral("已保存，但随后的操作未能完成：") + QString::fromUtf8(e.what()));
        }
    }
    if (failure) throw *failure;
}

void Database::rollback()
{
    if (m_name.isEmpty()) { m_depth = 0; return; }
    if (m_depth > 0) --m_depth;
    if (m_depth > 0) { m_rollbackOnly = true; return; }
    m_rollbackOnly = false;
    m_afterCommit.clear();
    m_deferred.clear();
    if (isSqlite()) {
        QSqlQuery q(handle());
        q.exec(QStringLiteral("ROLLBACK"));
    } else if (!std::exchange(m_beginWaiting, false)) {
        handle().rollback();
    }
}

Transaction::Transaction(Database& db) : m_db(&db) { db.begin(); }

Transaction::~Transaction()
{
    if (!m_done) m_db->rollback();
}

void Transaction::commit()
{
    if (m_done) return;
    m_done = true;
    m_db->commit();
}

} // namespace kv::db
