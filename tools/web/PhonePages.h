#pragma once
#include "web/PhoneFigures.h"

#include <QString>

namespace kv::web {

// The pages for a phone: plain HTML with one small inline style sheet, nothing fetched from
// elsewhere, no script. Every text a person or the data base supplied is escaped.
QString escapeHtml(const QString& text);

QString loginPage(const QString& message, const QString& code);
// A page that only tells something (no right, session ended, not found) with a way on.
QString messagePage(const QString& title, const QString& message, const QString& linkText, const QString& link);

QString salesPage(const QString& operatorName, const QList<Period>& periods, int chosen, const PeriodFigures& f);
QString stockPage(const QString& operatorName, const QString& key, const QList<GoodsStock>& goods);
QString partnersPage(const QString& operatorName, const QList<PartnerBalance>& partners);
QString partnerPage(const QString& operatorName, const QString& code, const QString& name, const QList<db::Row>& bills);
QString warningsPage(const QString& operatorName, const QList<StockWarning>& warnings);
QString billPage(const QString& operatorName, const BillView& bill);

} // namespace kv::web
