#pragma once
#include "grid/QueryDescriptor.h"

#include <QDate>

namespace kv::queries {

// One way of totalling a kind of bill: by party, by handler or by goods.
struct CountType {
    QString caption;       // "按供应商统计"
    QueryDescriptor query; // totals of the period and audit state (statementPeriod, statementAudit)
};

// A bill count summary: the bills of one kind in a period, totalled the way chosen.
struct BillCountReport {
    QString className;  // "TfrmCKJHCount"
    QString menuItem;   // "mmCKJHCount"
    QString title;      // "采购入库单统计报表"
    QString errorText;  // "生成采购统计报表出错,请重试："
    QList<CountType> types; // the first is the default
    bool viewShown = false; // the other stock-in summary shows "查看" (with nothing behind it)
};

const QList<BillCountReport>& billCountReports();
const BillCountReport* billCountReport(const QString& className);

// The period and the audit state, applied before the bills are totalled.
Conditions billCountConditions(const QDate& from, const QDate& to, AuditChoice audit);

} // namespace kv::queries
