#include "admin/SqlTool.h"

#include "admin/SysLog.h"

#include <QRegularExpression>
#include <optional>
#include <QSqlRecord>
#include <algorithm>

namespace kv::admin {

namespace {

// Statements that would end the tool's own transaction, reach files or databases beside
// the set, or change how the connection behaves for the rest of the run.
const QStringList kRefusedVerbs{QStringLiteral("BEGIN"),    QStringLiteral("COMMIT"), QStringLiteral("END"),
                                QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
                                QStringLiteral("ATTACH"),   QStringLiteral("DETACH"), QStringLiteral("PRAGMA"),
                                QStringLiteral("VACUUM"),   QStringLiteral("COPY"),   QStringLiteral("SET"),
                                QStringLiteral("RESET"),    QStringLiteral("LOAD")};

QString firstWord(const QString& statement)
{
    static const QRegularExpression word(QStringLiteral("^\\s*([A-Za-z_]+)"));
    return word.match(statement).captured(1).toUpper();
}

} // namespace

RuleResult runSqlQuery(db::Database& db, const QString& text, const QString& who, SqlQueryResult* out)
{
    const QString sql = text.trimmed();
    if (sql.isEmpty()) return RuleResult::refuse(QStringLiteral("command"), QStringLiteral("SQL命令不能为空。"));
    *out = {};
    QString error;
    try {
        std::optional<db::Transaction> readOnly;
        if (db.isSqlite()) {
            db.exec(QStringLiteral("PRAGMA query_only=ON"));
        } else {
            readOnly.emplace(db);
            db.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
        }
        QSqlQuery q = db.cursor(sql);
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i) out->columns << record.fieldName(i);
        while (q.next()) {
            if (out->rows.size() == kSqlToolMaxRows) {
                out->truncated = true;
                break;
            }
            QVariantList row;
            row.reserve(record.count());
            for (int i = 0; i < record.count(); ++i) row << q.value(i);
            out->rows << row;
        }
        // Left without commit: a read-only transaction has nothing to keep.
    } catch (const db::DbError& e) {
        error = e.message();
    }
    if (db.isSqlite()) db.exec(QStringLiteral("PRAGMA query_only=OFF"));
    writeSysLog(db, who, QStringLiteral("SQL查询：") + sql.simplified());
    if (!error.isEmpty()) return RuleResult::refuse(QStringLiteral("command"), QStringLiteral("查询失败：") + error);
    return RuleResult::ok();
}

QStringList sqlUpdateStatements(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")))) {
        const QString s = line.trimmed();
        if (!s.isEmpty()) out << s;
    }
    return out;
}

RuleResult runSqlUpdate(db::Database& db, const QString& text, const Answers& answers, const QString& who)
{
    const QStringList statements = sqlUpdateStatements(text);
    if (statements.isEmpty()) return RuleResult::refuse(QStringLiteral("command"), QStringLiteral("SQL命令不能为空。"));
    for (int i = 0; i < statements.size(); ++i) {
        const QString verb = firstWord(statements[i]);
        if (kRefusedVerbs.contains(verb))
            return RuleResult::refuse(QStringLiteral("command"),
                                      QStringLiteral("第 %1 行：不能在这里执行 %2 命令。").arg(i + 1).arg(verb))
                .atLine(i);
    }
    if (!answers.contains(QStringLiteral("sqlUpdate")))
        return RuleResult::ask(QStringLiteral("sqlUpdate"),
                               QStringLiteral("将执行 %1 条更新命令，任何一条失败都会撤销全部更新。是否继续？").arg(statements.size()));
    int failed = -1;
    QString error;
    try {
        db::Transaction t(db);
        for (int i = 0; i < statements.size(); ++i) {
            failed = i;
            db.exec(statements[i]);
            writeSysLog(db, who, QStringLiteral("SQL更新：") + statements[i]);
        }
        failed = -1;
        t.commit();
    } catch (const db::DbError& e) {
        error = e.message();
    }
    if (!error.isEmpty()) {
        // The attempt is on record even though nothing of it stayed.
        writeSysLog(db, who, QStringLiteral("SQL更新失败已撤销（第%1行）：%2").arg(failed + 1).arg(statements.value(failed)));
        return RuleResult::refuse(QStringLiteral("command"), QStringLiteral("更新失败：第 %1 行：%2").arg(failed + 1).arg(error))
            .atLine(std::max(failed, 0));
    }
    return RuleResult::ok();
}

} // namespace kv::admin
