/*
 * Swaps the data module's shared server connection for one opened under the operator's own login
 * role, which is looked up in ZlUserRole. When the server refuses that login, the shared
 * connection stays and the reason is logged and returned.
 */
#include "admin/OperatorConnection.h"

#include "admin/ServerRights.h"
#include "session/SysLog.h"
#include "session/ServerOptions.h"
#include "session/Tdm.h"

namespace kv::admin {

std::optional<QString> connectAsOperator(Tdm& tdm, const QString& code, const QString& password)
{
    db::Database& shared = tdm.con();
    // An embedded set, a server without the rights functions, or a connection already under an
    // operator's role all return nullopt, just as success does.
    if (shared.isSqlite() || !hasServerRights(shared) || connectedAsOperator(shared)) return std::nullopt;
    const QString role = shared.scalar(QStringLiteral("SELECT RoleName FROM ZlUserRole WHERE UserCode = :sCode"),
                                       {{QStringLiteral("sCode"), code.trimmed()}})
                             .toString();
    if (role.isEmpty()) return std::nullopt;
    try {
        db::PgOptions o = db::serverOptionsFrom(tdm.settings);
        o.database = shared.location();
        o.user = role;
        // The login role's password is the operator's, as the administrator set it.
        o.password = password.trimmed();
        auto own = db::Database::openPostgres(o);
        own->exec(QStringLiteral("SET statement_timeout = 0"));
        tdm.setConnection(std::move(own));
        return std::nullopt;
    } catch (const db::DbError& e) {
        const QString reason = QStringLiteral("服务器未接受操作员的登录角色 %1，本次仍用共用登录：%2").arg(role, e.message());
        writeSysLog(shared, tdm.currentOperator.name, reason);
        return reason;
    }
}

} // namespace kv::admin
