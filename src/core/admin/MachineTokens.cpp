/*
 * Issues, lists and revokes machine tokens for operators, and logs an operator in by a token. A
 * token is the fixed prefix plus 64 hex digits from the system random source. Only its SHA-256 hex
 * goes into ZlMachineToken, and TokenLogin hashes the presented text the same way to find an
 * active row joined to its operator. Revoking sets UseState to 0, which the login query filters
 * out. Each change writes its SysLog line inside the same transaction as the row it records.
 */
#include "admin/MachineTokens.h"

#include "session/SysLog.h"
#include "app/AppContext.h"
#include "session/Tdm.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace kv::admin {

namespace {

// The prefix lets TokenLogin turn away other text before any hashing or query.
const QString kPrefix = QStringLiteral("kvt_");

// The text is trimmed first, so a token pasted with surrounding spaces or a newline still finds
// its row. The result is 64 lowercase hex characters.
QString hashOf(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Eight 32-bit words make 256 bits, or 32 bytes, giving "kvt_" plus 64 hex characters: 68 in all.
QString freshToken()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return kPrefix + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

} // namespace

RuleResult createMachineToken(db::Database& db, const QString& userCode, const QString& byName, QString* token)
{
    // The code is matched ignoring case, and the stored code, not the typed one, goes into the
    // token row.
    const auto op = db.firstRow(QStringLiteral("SELECT UserCode, UseState FROM ZlUserInfo WHERE LOWER(UserCode)=LOWER(:sCode) LIMIT 1"),
                                {{QStringLiteral("sCode"), userCode.trimmed()}});
    if (!op) return RuleResult::refuse(QStringLiteral("UserCode"), QStringLiteral("此用户编码不存在。"));
    if (op->integer(QStringLiteral("UseState")) != 1)
        return RuleResult::refuse(QStringLiteral("UserCode"), QStringLiteral("该操作员已停用，不能为其生成令牌。"));
    const QString code = op->text(QStringLiteral("UserCode"));
    // The text is made before the transaction opens and hashed twice: once for the insert and once
    // to find the row again.
    const QString text = freshToken();
    db::Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO ZlMachineToken (UserCode, TokenHash, CreateMan, CreateDate, UseState) "
                           "VALUES (:sCode, :sHash, :sMan, :dDate, 1)"),
            {{QStringLiteral("sCode"), code},
             {QStringLiteral("sHash"), hashOf(text)},
             {QStringLiteral("sMan"), byName},
             {QStringLiteral("dDate"), app::Clock::now()}});
    // The new ID is found again by its hash rather than by an insert id. The hash of fresh random
    // text does not repeat in practice.
    const int id = db.scalar(QStringLiteral("SELECT ID FROM ZlMachineToken WHERE TokenHash = :sHash"),
                             {{QStringLiteral("sHash"), hashOf(text)}})
                       .toInt();
    writeSysLog(db, byName, QStringLiteral("生成令牌：%1（编号 %2）").arg(code).arg(id));
    tx.commit();
    *token = text;
    return RuleResult::ok();
}

// Revoked tokens are listed too, in ID order, with active false.
QList<MachineToken> machineTokens(db::Database& db)
{
    QList<MachineToken> out;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT ID, UserCode, CreateMan, CreateDate, LastUsed, UseState "
                                                   "FROM ZlMachineToken ORDER BY ID")))
        out << MachineToken{r.integer(QStringLiteral("ID")), r.text(QStringLiteral("UserCode")), r.text(QStringLiteral("CreateMan")),
                            r.dateTime(QStringLiteral("CreateDate")), r.dateTime(QStringLiteral("LastUsed")),
                            r.integer(QStringLiteral("UseState")) == 1};
    return out;
}

RuleResult revokeMachineToken(db::Database& db, int id, const QString& byName)
{
    // Reading and updating in one transaction keeps the check of the state and the revocation
    // together.
    db::Transaction tx(db);
    const auto row = db.firstRow(QStringLiteral("SELECT UserCode, UseState FROM ZlMachineToken WHERE ID = :iId"),
                                 {{QStringLiteral("iId"), id}});
    if (!row) return RuleResult::refuse(QStringLiteral("ID"), QStringLiteral("没有编号为 %1 的令牌。").arg(id));
    if (row->integer(QStringLiteral("UseState")) != 1)
        return RuleResult::refuse(QStringLiteral("ID"), QStringLiteral("编号为 %1 的令牌已经吊销。").arg(id));
    // The row stays with UseState 0, so the list keeps showing it as revoked.
    db.exec(QStringLiteral("UPDATE ZlMachineToken SET UseState = 0 WHERE ID = :iId"), {{QStringLiteral("iId"), id}});
    writeSysLog(db, byName, QStringLiteral("吊销令牌：%1（编号 %2）").arg(row->text(QStringLiteral("UserCode"))).arg(id));
    tx.commit();
    return RuleResult::ok();
}

// An unknown, revoked or disabled token all give the same text on the Password field, so the
// answer does not tell them apart. Only the server-role refusal is worded differently.
Check<LoginField> TokenLogin(Tdm& tdm, const QString& token)
{
    db::Database& db = tdm.con();
    const QString wrong = QStringLiteral("令牌无效或已吊销。");
    // Text without the prefix is refused without a query or a log line.
    if (!token.trimmed().startsWith(kPrefix)) return Refusal<LoginField>{wrong, LoginField::Password};
    // Whether the server gives operators login roles of their own (hasServerRights) comes
    // with the token's row: a script's login is a round trip less.
    const QString serverRights =
        db.isSqlite() ? QStringLiteral("0") : QStringLiteral("(SELECT COUNT(*) FROM pg_proc WHERE proname='kv_set_operator_login')");
    // One query checks the hash, the token's state, the operator and, on PostgreSQL, whether the
    // server function exists. On SQLite ServerRights is the constant 0.
    const auto row = db.firstRow(
        QStringLiteral("SELECT t.ID, t.UserCode, u.UserName, u.UseState, %1 AS ServerRights FROM ZlMachineToken t "
                       "JOIN ZlUserInfo u ON LOWER(u.UserCode) = LOWER(t.UserCode) "
                       "WHERE t.TokenHash = :sHash AND t.UseState = 1 LIMIT 1")
            .arg(serverRights),
        {{QStringLiteral("sHash"), hashOf(token)}});
    // No operator is known here, so "-" stands in the log's name column.
    if (!row) {
        writeSysLog(db, QStringLiteral("-"), QStringLiteral("令牌登陆失败"));
        return Refusal<LoginField>{wrong, LoginField::Password};
    }
    const QString code = row->text(QStringLiteral("UserCode"));
    const QString name = row->text(QStringLiteral("UserName"));
    // The token itself is still active; only its operator is disabled.
    if (row->integer(QStringLiteral("UseState")) != 1) {
        writeSysLog(db, name, QStringLiteral("令牌登陆失败：%1 已停用").arg(code));
        return Refusal<LoginField>{wrong, LoginField::Password};
    }
    // The refusal needs both the server function and a non-empty RoleName for this operator. It
    // points at the Code field and writes no log line.
    if (row->integer(QStringLiteral("ServerRights")) > 0
        && !db.scalar(QStringLiteral("SELECT RoleName FROM ZlUserRole WHERE UserCode = :sCode"), {{QStringLiteral("sCode"), code}})
                .toString()
                .isEmpty())
        return Refusal<LoginField>{QStringLiteral("操作员 %1 在服务器上有自己的登录角色，其权限只能用密码登陆打开，令牌不能代替。").arg(code),
                                   LoginField::Code};
    const int id = row->integer(QStringLiteral("ID"));
    db::Transaction tx(db);
    // Travels with the log line and the commit: a script's login is one round trip here.
    db.execDeferred(QStringLiteral("UPDATE ZlMachineToken SET LastUsed = :dNow WHERE ID = :iId"),
                    {{QStringLiteral("dNow"), app::Clock::now()}, {QStringLiteral("iId"), id}});
    // LastUsed is set only when the login goes ahead.
    writeSysLog(db, name, QStringLiteral("令牌登陆：%1（编号 %2）").arg(code).arg(id));
    tx.commit();
    // Unlike logIn, this writes no LastLoginUser and opens no server connection under the
    // operator's own login.
    tdm.currentOperator = app::OperatorInfo{code, name};
    return std::nullopt;
}

} // namespace kv::admin
