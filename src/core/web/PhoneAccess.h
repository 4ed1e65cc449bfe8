#pragma once
#include "admin/Refusal.h"
#include "app/AppContext.h"
#include "db/Database.h"

namespace kv::web {

// The operator may read the web pages: their row of the phone right allows it (the
// administrator holds every right, a row or not).
bool mayViewOnPhone(db::Database& db, const QString& userCode);

enum class PhoneLoginField { None, Code, Password, Right };
// The login of the web pages: the desktop's password check (the same hash, lock-out and
// log), then the phone right. db is the connection that may write the log and the failure
// count; on success *op is the operator.
admin::Check<PhoneLoginField> phoneLogin(db::Database& db, const QString& code, const QString& password,
                                         app::OperatorInfo* op);

// Every page read is written to SysLog: "手机查看：" + what.
void logPhoneRead(db::Database& db, const app::OperatorInfo& op, const QString& what);

} // namespace kv::web
