#pragma once
#include "common/RuleResult.h"
#include "db/Database.h"
#include "grid/QueryDescriptor.h"

#include <QDate>
#include <QMap>
#include <optional>

namespace kv::queries {

// The condition boxes a report's panel may offer, each on a field of the report's result.
enum class Box {
    Party,      // customer or supplier, picked: "code)name"
    Man,        // handler, picked: the employee's name
    GoodsCode,  // the goods picker fills the code
    GoodsName,  // ... the name
    GoodsSpec,  // ... the specification
    GoodsColor, // ... the colour
    GoodsClass, // a goods class: "id)name"
    Warehouse,  // a warehouse: "id)name"
    FeeName,    // a fee item's name
};

struct ConditionBox {
    Box box;
    QString caption; // the tick box's text: "客户名称", "经  手  人"
    QString field;   // the result's field it narrows
};

// What a person chose on a panel: the period, the audit state and the ticked boxes with
// their texts as the boxes hold them.
struct ReportFilter {
    QDate from;
    QDate to;
    AuditChoice audit = AuditChoice::Audited;
    QMap<Box, QString> boxes; // only ticked boxes with a text
};

// A period that ends before it starts is refused rather than shown as an empty report.
RuleResult checkPeriod(const ReportFilter& filter);

// The code of a picked "code)name" text: the part before the first ")", trimmed.
QString codeOfItem(const QString& item);
// The id of a picked "id)name" text; nullopt when the part before ")" is not a whole number.
std::optional<int> idOfItem(const QString& item);

// The items of the list boxes: goods classes as "id)name", fee items by name.
QStringList goodsClassItems(db::Database& db);
QStringList feeItems(db::Database& db);

// Every ticked box as a bound condition on its field. Ids that are not numbers match
// nothing rather than being dropped, so a damaged choice never widens a report.
void addBoxConditions(Conditions& c, const QList<ConditionBox>& boxes, const ReportFilter& filter);

} // namespace kv::queries
