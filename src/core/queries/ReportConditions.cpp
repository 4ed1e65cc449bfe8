/*
 * Turns a report panel's choices into a checked period and bound conditions, and reads picked
 * "code)name" texts back to their codes and ids.
 */
#include "queries/ReportConditions.h"

namespace kv::queries {

RuleResult checkPeriod(const ReportFilter& filter)
{
    // Checked only when both dates are set; a period with an open end passes.
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to)
        return RuleResult::refuse(QStringLiteral("dDate1"), QStringLiteral("开始日期不能大于结束日期。"));
    return RuleResult::ok();
}

QString codeOfItem(const QString& item)
{
    // A text without ")" comes back whole: "C001)Acme" and "C001" both give "C001".
    return item.section(QLatin1Char(')'), 0, 0).trimmed();
}

std::optional<int> idOfItem(const QString& item)
{
    bool ok = false;
    const int id = codeOfItem(item).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

QStringList goodsClassItems(db::Database& db)
{
    QStringList out;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT MainID, ClassName FROM ZlSpClass ORDER BY MainID")))
        out << QString::number(r.integer(QStringLiteral("MainID"))) + QLatin1Char(')') + r.text(QStringLiteral("ClassName"));
    return out;
}

QStringList feeItems(db::Database& db)
{
    QStringList out;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT FeeName FROM ZlFeeClass ORDER BY ID"))) out << r.text(QStringLiteral("FeeName"));
    return out;
}

void addBoxConditions(Conditions& c, const QList<ConditionBox>& boxes, const ReportFilter& filter)
{
    for (const ConditionBox& b : boxes) {
        const QString text = filter.boxes.value(b.box).trimmed();
        // A blank text adds no condition, so an unticked or emptied box leaves the report wide.
        if (text.isEmpty()) continue;
        switch (b.box) {
        case Box::Party: c.equals(b.field, codeOfItem(text)); break;
        case Box::GoodsClass:
        case Box::Warehouse:
            if (const auto id = idOfItem(text)) c.equals(b.field, *id);
            else c.oneOf(b.field, {});
            break;
        // Handler, goods and fee boxes are matched with equals on the whole trimmed text.
        default: c.equals(b.field, text); break;
        }
    }
}

} // namespace kv::queries
