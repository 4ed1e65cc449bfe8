/*
 * Loads an operator's rights tree, and guards and writes changes to it. rightsRefusal decides
 * whether a command may go on. saveRights repeats that check, then updates CanPop row by row in
 * one transaction closed by a log entry.
 */
#include "admin/Rights.h"

#include "common/OperatorCommon.h"
#include "admin/Operators.h"

namespace kv::admin {

QList<TNoteRecord> loadRights(db::Database& db, const QString& code)
{
    QList<TNoteRecord> out;
    // An empty code returns an empty tree without touching the database.
    if (code.trimmed().isEmpty()) return out;
    const auto rows = db.rows(QStringLiteral("SELECT MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop FROM ZlUserModule "
                                             "WHERE LOWER(UserCode)=LOWER(:sCode) ORDER BY UpKey, MainKey"),
                              {{QStringLiteral("sCode"), code.trimmed()}});
    for (const db::Row& r : rows)
        out.append({r.integer(QStringLiteral("MainKey")), r.integer(QStringLiteral("UpKey")),
                    r.text(QStringLiteral("ModuleEnName")), r.text(QStringLiteral("ModuleChName")),
                    r.integer(QStringLiteral("IfForm")), r.integer(QStringLiteral("CanPop"))});
    return out;
}

std::optional<QString> rightsRefusal(RightsCommand command, const QString& currentCode, const QString& selectedCode)
{
    const bool admin = isAdministrator(currentCode);
    const bool self = sameCode(currentCode, selectedCode);
    const QString others = command == RightsCommand::Save
        ? QStringLiteral("您不是系统管理员，不能保存其它操作员信息，请联系管理员来操作。")
        : QStringLiteral("您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。");
    const QString selectedAdmin = command == RightsCommand::Save ? QStringLiteral("当前选中的为系统管理员，不能更改权限。")
        : command == RightsCommand::SelectAll                    ? QStringLiteral("当前选中的为系统操作员，已捅有全权，不需再执行此操作。")
                                                                 : QStringLiteral("系经内置的管理员帐号，不能修改权限。");
    // Save on the built-in administrator is refused first, even for the administrator, so this
    // message wins over the one about other operators.
    if (command == RightsCommand::Save && isAdminCode(selectedCode)) return selectedAdmin;
    // Example: a non-administrator who selects another operator gets this message for any command.
    if (!admin && !self) return others;
    if (isAdminCode(selectedCode)) return selectedAdmin;
    // Rights are granted, never taken: an operator cannot raise their own.
    if (!admin) return QStringLiteral("您不是系统管理员，不能更改操作员权限，请联系管理员来操作。");
    return std::nullopt;
}

void saveRights(db::Database& db, const QString& currentCode, const QString& selectedCode, const QList<RightTick>& ticks)
{
    if (auto refusal = rightsRefusal(RightsCommand::Save, currentCode, selectedCode))
        throw std::runtime_error(refusal->toStdString());
    db::Transaction tx(db);
    // A tick whose MainKey has no row for this operator updates nothing and raises no error.
    for (const RightTick& t : ticks)
        db.exec(QStringLiteral("UPDATE ZlUserModule SET CanPop=:iCanPop WHERE MainKey=:iMainKey AND LOWER(UserCode)=LOWER(:sUserCode)"),
                {{QStringLiteral("iCanPop"), t.canPop ? 1 : 0},
                 {QStringLiteral("iMainKey"), t.mainKey},
                 {QStringLiteral("sUserCode"), selectedCode.trimmed()}});
    logOperatorChange(db, currentCode, QStringLiteral("修改权限 %1").arg(selectedCode.trimmed()));
    tx.commit();
}

} // namespace kv::admin
