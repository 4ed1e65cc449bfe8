/*
 * Shared checks for the master-record dialogs. Each returns a RuleResult whose refusal or question
 * names the field to focus. valueTaken gives the uniqueness lookup the checks use, and stampOf
 * gives the operator-and-time stamp the savers write.
 */
#include "masterdata/RecordRules.h"

#include "app/AppContext.h"
#include "common/TextHelpers.h"
#include "session/Tdm.h"

namespace kv::masterdata {

RuleResult askAbout(const QString& field, const QString& key, const QString& question)
{
    RuleResult r = RuleResult::ask(key, question);
    r.field = field;
    return r;
}

// text is changed in place so the caller's field shows the substituted value: "  " becomes "0" and
// passes, while "abc" is refused with the caption and "必须是数字。".
RuleResult checkNumber(QString& text, const QString& field, const QString& caption, const QString& blankValue)
{
    if (text.trimmed().isEmpty()) {
        text = blankValue;
        return RuleResult::ok();
    }
    bool outOfRange = false;
    if (!Currency::parse(text, &outOfRange))
        return RuleResult::refuse(field, outOfRange ? caption + currencyRangeText() : caption + QStringLiteral("必须是数字。"));
    return RuleResult::ok();
}

RuleResult checkClass(db::Database& db, const QString& classTable, const QString& classText, const QString& field,
                      const QString& blankMessage)
{
    if (classText.trimmed().isEmpty()) return RuleResult::refuse(field, blankMessage);
    int id = -1;
    try {
        // A class text without a readable leading id throws and leaves id at -1, which is then
        // refused below just like a class that was deleted.
        id = GetLeadID(classText);
    } catch (const NotANumberError&) {
    }
    // Another window may have deleted the class while the dialog was open.
    if (id <= 0 || !db.exists(QStringLiteral("SELECT MainID FROM %1 WHERE MainID=:iID").arg(classTable), {{QStringLiteral("iID"), id}}))
        return RuleResult::refuse(field, QStringLiteral("所属类别已不存在，请重新选择。"));
    return RuleResult::ok();
}

bool valueTaken(db::Database& db, const QString& table, const QString& column, const QString& value,
                const QString& keyColumn, const QVariant& exceptKey)
{
    // Table and column names are formatted into the SQL, while the value and key are bound. The
    // value is trimmed, so " A " matches a stored "A".
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2=:sValue").arg(table, column);
    db::Params params{{QStringLiteral("sValue"), value.trimmed()}};
    // The exclusion applies only when both a key column and a valid key are given. An add, which
    // passes neither, therefore checks every row.
    if (!keyColumn.isEmpty() && exceptKey.isValid()) {
        sql += QStringLiteral(" AND %1<>:sKey").arg(keyColumn);
        params.insert(QStringLiteral("sKey"), exceptKey);
    }
    return db.exists(sql + QStringLiteral(" LIMIT 1"), params);
}

Stamp stampOf(const Tdm& dm) { return {dm.currentOperator.name, app::Clock::now()}; }

} // namespace kv::masterdata
