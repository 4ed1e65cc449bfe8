#include "db/PgPipeline.h"

#include "db/DbError.h"
#include "db/PgRecord.h"

#include <libpq-fe.h>
#include <optional>
#include <vector>

namespace kv::db {

namespace {

// The "?" placeholders as $1, $2, ...; quoted text is copied as it is.
QString numbered(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 32);
    int n = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < sql.size() && sql[j] != c) ++j;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

// NULL as Qt's driver takes it: no value, or a null string.
bool isNullValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return true;
    return v.metaType().id() == QMetaType::QString && v.toString().isNull();
}

QByteArray textOf(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double: return QByteArray::number(v.toDouble(), 'g', 17);
    default: return v.toString().toUtf8();
    }
}

// A statement's failure told as Qt's driver tells it (the server's whole report and the
// state), for statements that used to go through the driver.
DbError driverErrorOf(const PGresult* r)
{
    const QString state = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    return DbError((QString::fromUtf8(PQresultErrorMessage(r)) + QStringLiteral("(%1)").arg(state)).trimmed(), state);
}

DbError errorOf(const PGresult* r, PGconn* c)
{
    QString msg = r ? QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    if (msg.isEmpty()) msg = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    const QString state = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    return DbError(msg, state);
}

} // namespace

bool PgPipeline::carries(const QVariant& v)
{
    if (isNullValue(v)) return true;
    switch (v.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool PgPipeline::run(const QList<Write>& writes, bool begin, bool commit) { return exchange(writes, begin, commit, false, {}); }

bool PgPipeline::query(const QList<Write>& statements, bool begin, QList<Row>* rows, int maxRows, int* changed)
{
    try {
        // The answer comes whole, or a row at a time and then its end: a row at a time when
        // only the first rows are wanted, so the rest is read past without being kept.
        return exchange(statements, begin, false, rows && maxRows >= 0, [&](const PGresult* r) {
            if (changed && PQresultStatus(r) != PGRES_SINGLE_TUPLE) *changed = QByteArray(PQcmdTuples(const_cast<PGresult*>(r))).toInt();
            if (!rows) return;
            for (int i = 0; i < PQntuples(r) && (maxRows < 0 || rows->size() < maxRows); ++i) rows->append(Row(pgRecord(r, i)));
        });
    } catch (const DbError&) {
        if (!statements.isEmpty()) m_names.erase(statements.last().sql);
        throw;
    }
}

bool PgPipeline::exchange(const QList<Write>& writes, bool begin, bool commit, bool rowByRow, const Answer& answer)
{
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) return false;
    // Qt's driver reads a query row by row and leaves the end of its answer on the
    // connection until its next statement, which then discards what is left; the same
    // is done here, since these writes are that next statement.
    while (PQtransactionStatus(m_conn) == PQTRANS_ACTIVE) {
        PGresult* r = PQgetResult(m_conn);
        if (!r) break;
        PQclear(r);
    }
    if (PQenterPipelineMode(m_conn) != 1) return false;

    // What each result answers: a statement being prepared (with its text's key), or one
    // run or released.
    struct Sent {
        const QString* preparing = nullptr;
        QByteArray name;
        bool answers = false; // the run of the last statement, whose answer is wanted
    };
    std::vector<Sent> sent;
    std::map<QString, QByteArray> pending; // prepared in this pipeline, kept once the server agrees
    bool sendFailed = false;
    if (begin) {
        if (PQsendQueryParams(m_conn, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0)) sent.push_back({});
        else sendFailed = true;
    }
    for (qsizetype i = 0; !sendFailed && i < writes.size(); ++i) {
        const Write& w = writes[i];
        const QByteArray* known = nullptr;
        if (auto k = m_names.find(w.sql); k != m_names.end()) known = &k->second;
        else if (auto p = pending.find(w.sql); p != pending.end()) known = &p->second;
        QByteArray name;
        if (!known) {
            // A program has a bounded set of statements; past the bound the kept ones are
            // released on the server too, so a caller that splices values into its text
            // cannot fill the server's memory.
            if (m_names.size() + pending.size() >= 256) {
                for (const auto& [text, kept] : m_names) {
                    if (!PQsendQueryParams(m_conn, ("DEALLOCATE " + kept).constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)) {
                        sendFailed = true;
                        break;
                    }
                    sent.push_back({});
                }
                m_names.clear();
                if (sendFailed) break;
            }
            name = "kvw_" + QByteArray::number(++m_counter);
            const QByteArray text = numbered(w.sql).toUtf8();
            if (!PQsendPrepare(m_conn, name.constData(), text.constData(), int(w.values.size()), nullptr)) { sendFailed = true; break; }
            sent.push_back({&w.sql, name});
            pending.emplace(w.sql, name);
        } else {
            name = *known;
        }
        std::vector<QByteArray> texts(size_t(w.values.size()));
        std::vector<const char*> values(size_t(w.values.size()), nullptr);
        for (qsizetype v = 0; v < w.values.size(); ++v) {
            if (isNullValue(w.values[v])) continue;
            texts[size_t(v)] = textOf(w.values[v]);
            values[size_t(v)] = texts[size_t(v)].constData();
        }
        if (!PQsendQueryPrepared(m_conn, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0)) { sendFailed = true; break; }
        sent.push_back({nullptr, {}, i + 1 == writes.size()});
        if (rowByRow && i + 1 == writes.size()) PQsetSingleRowMode(m_conn);
    }
    if (!sendFailed && commit) {
        if (PQsendQueryParams(m_conn, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0)) sent.push_back({});
        else sendFailed = true;
    }
    // Without the sync the server holds back its answers; a connection that cannot take
    // even that is not read from.
    const bool synced = PQstatus(m_conn) == CONNECTION_OK && PQpipelineSync(m_conn) == 1;

    // Every result is read, even after a failure, so the connection leaves pipeline mode
    // clean; the first failure is the one reported.
    std::optional<DbError> failure;
    for (const Sent& s : sent) {
        if (!synced) break;
        bool ok = true;
        while (PGresult* r = PQgetResult(m_conn)) {
            const ExecStatusType st = PQresultStatus(r);
            // A row at a time when single-row mode, which Qt's driver asks for its own
            // reads, is still set from the last of them.
            if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_SINGLE_TUPLE) {
                ok = false;
                if (!failure && st != PGRES_PIPELINE_ABORTED) failure = answer ? driverErrorOf(r) : errorOf(r, m_conn);
            } else if (s.answers && answer && !failure) {
                answer(r);
            }
            PQclear(r);
        }
        if (s.preparing && ok) m_names.emplace(*s.preparing, s.name);
        if (PQstatus(m_conn) != CONNECTION_OK) break;
    }
    if (synced && PQstatus(m_conn) == CONNECTION_OK) {
        // The sync's own result closes the pipeline.
        while (PGresult* r = PQgetResult(m_conn)) {
            const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (sync) break;
        }
    }
    const bool left = PQexitPipelineMode(m_conn) == 1;
    if (failure) throw *failure;
    if (sendFailed || !synced || !left || PQstatus(m_conn) != CONNECTION_OK) throw errorOf(nullptr, m_conn);
    return true;
}

} // namespace kv::db
