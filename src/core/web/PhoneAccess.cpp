/*
 * Decides whether an operator may read the phone pages and runs the login for them. phoneLogin
 * first applies the desktop password check, then mayViewOnPhone. A refused right is written to
 * SysLog, and so is each page read through logPhoneRead.
 */
#include "web/PhoneAccess.h"

#include "admin/Login.h"
#include "app/MenuCatalog.h"
#include "session/SysLog.h"
#include "db/schema/Schema.h"

namespace kv::web {

namespace {
const QString kNoRight = QStringLiteral("对不起，您没有查看该应用的权限，请与管理员联系。");
}

bool mayViewOnPhone(db::Database& db, const QString& userCode)
{
    // The code is trimmed and compared through LOWER on both sides, so "Admin " finds the row of
    // "admin".
    const auto row = db.firstRow(QStringLiteral("SELECT CanPop FROM ZlUserModule WHERE LOWER(UserCode)=LOWER(:sCode) "
                                                "AND ModuleEnName=:sModule"),
                                 {{QStringLiteral("sCode"), userCode.trimmed()}, {QStringLiteral("sModule"), admin::kPhoneViewRight}});
    // When a row exists, its CanPop alone decides. The administrator's code passes only when no
    // row is found.
    if (row) return row->integer(QStringLiteral("CanPop")) == 1;
    return userCode.trimmed().compare(QLatin1String(db::schema::kAdminCode), Qt::CaseInsensitive) == 0;
}

admin::Check<PhoneLoginField> phoneLogin(db::Database& db, const QString& code, const QString& password, app::OperatorInfo* op)
{
    using R = admin::Refusal<PhoneLoginField>;
    // A blank code is refused before any database read, pointing the page at the code field.
    if (code.trimmed().isEmpty()) return R{QStringLiteral("请键入用户编码。"), PhoneLoginField::Code};
    app::OperatorInfo who;
    if (const auto refusal = admin::verifyOperatorPassword(db, code, password, &who, QStringLiteral("手机登陆"))) {
        // An unknown code gets the wrong password's answer: the page tells no one which codes exist.
        return R{refusal->field == admin::LoginField::Code ? QStringLiteral("登陆失败，用户名或密码错误，请重新输入您的密码。")
                                                           : refusal->message,
                 PhoneLoginField::Password};
    }
    // The right is looked up by the code that verification returned, not by the code as typed.
    if (!mayViewOnPhone(db, who.code)) {
        admin::writeSysLog(db, who.name, QStringLiteral("手机查看被拒绝（无权限）：%1").arg(who.code));
        return R{kNoRight, PhoneLoginField::Right};
    }
    // op may be null. It is written only on success, so a refusal leaves the caller's value
    // untouched.
    if (op) *op = who;
    return std::nullopt;
}

void logPhoneRead(db::Database& db, const app::OperatorInfo& op, const QString& what)
{
    admin::writeSysLog(db, op.name, QStringLiteral("手机查看：") + what);
}

} // namespace kv::web
