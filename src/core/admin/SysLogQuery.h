#pragma once
#include "grid/QueryDescriptor.h"

#include <QSqlQuery>

namespace kv::admin {

// "系统日志跟踪": the log's rows with the time, the operator and what was done, in time order.
const queries::QueryDescriptor& sysLogQuery();
// The period (from the start of the first day to the end of the last) and, when not empty,
// the operator's name.
queries::Conditions sysLogConditions(const QDate& from, const QDate& to, const QString& userName);
// The log's rows (iID, dDate, sUserName, sNote) in the order written, from the start of
// `from` to the end of `to`; an invalid date leaves that end open.
QSqlQuery sysLogRows(db::Database& db, const QDate& from, const QDate& to);
// "操作员 ": every operator's name, in use or not, in the order stored.
QStringList operatorNames(db::Database& db);

} // namespace kv::admin
