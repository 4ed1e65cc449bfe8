/*
 * Backs the six one-column lookup lists: colours, brands, models, in/out types, settlement methods
 * and units. valueListKinds is the fixed table of each list's database table, column and captions.
 * The add, rename and delete functions look a kind up there, check the value, and run SQL built
 * from that table and column with the value bound. Rename and delete change only the list table
 * itself.
 */
#include "masterdata/ValueLists.h"

#include "common/TextHelpers.h"
#include "masterdata/Deletion.h"
#include "masterdata/MasterFields.h"
#include "masterdata/RecordRules.h"

#include <stdexcept>

namespace kv::masterdata {

namespace {

ValueListKind kindOf(int kind, const char* table, const char* column, const char* caption, const char* add, const char* change,
                     const char* menu)
{
    // Table, column and menu names are ASCII and read as Latin-1, while captions and prompts are
    // Chinese and decoded from UTF-8.
    return {kind,
            QString::fromLatin1(table),
            QString::fromLatin1(column),
            QString::fromUtf8(caption),
            QString::fromUtf8(add),
            QString::fromUtf8(change),
            QString::fromLatin1(menu)};
}

// A value that does not fit its column is refused; a blank one is nothing to do.
RuleResult checkValue(const ValueListKind& k, const QString& value)
{
    // The refusal carries no message, so the dialog simply does nothing.
    if (value.isEmpty()) return RuleResult::refuse(k.column, {});
    // The length is counted in QString units against the column width: with a width of 20, a
    // 21-character name is refused with "名称不能超过20个字符。".
    const int width = columnWidth(k.table, k.column);
    if (value.size() > width) return RuleResult::refuse(k.column, QStringLiteral("名称不能超过%1个字符。").arg(width));
    if (hasControlCharacters(value)) return RuleResult::refuse(k.column, controlCharacterText(QStringLiteral("名称")));
    return RuleResult::ok();
}

} // namespace

const QList<ValueListKind>& valueListKinds()
{
    static const QList<ValueListKind> kinds = {
        kindOf(1, "ZlSpColor", "SpColor", "商品颜色管理", "新增商品颜色", "输入新的商品颜色", "mmColor"),
        kindOf(2, "ZlSpPinPai", "SpPinPai", "商品品牌管理", "新增商品品牌", "输入新的商品品牌", "mmPinPai"),
        kindOf(3, "ZlSpKg", "SpKg", "商品规格管理", "新增商品规格", "输入新的商品规格", "mmkg"),
        kindOf(4, "ZlInOutType", "ClassName", "出入库类型管理", "新增出入库类型", "输入新的出入库类型", "mmInOutType"),
        kindOf(5, "ZlMoneyType", "MoneyType", "结算方式管理", "新增结算方式", "输入新的结算方式", "mmMoneyType"),
        kindOf(6, "ZlDW", "DWName", "计量单位管理", "新增计量单位", "输入新的计量方式", "mmDW"),
    };
    return kinds;
}

const ValueListKind& valueListKind(int kind)
{
    for (const ValueListKind& k : valueListKinds())
        if (k.kind == kind) return k;
    // A kind not in the table throws rather than building SQL with an empty table name.
    throw std::invalid_argument("unknown list kind " + std::to_string(kind));
}

QStringList listValues(db::Database& db, int kind)
{
    QStringList out;
    // Values come back sorted by the database's ordering of Name.
    for (const db::Row& r : db.rows(listValuesSql(kind) + QStringLiteral(" ORDER BY Name"))) out << r.rawText(QStringLiteral("Name"));
    return out;
}

QString listValuesSql(int kind)
{
    const ValueListKind& k = valueListKind(kind);
    // The alias Name lets listValues and the dialog read every list through one column name.
    return QStringLiteral("SELECT %1 AS Name FROM %2").arg(k.column, k.table);
}

RuleResult addListValue(db::Database& db, int kind, const QString& value)
{
    const ValueListKind& k = valueListKind(kind);
    // The value is trimmed before the checks and before storage, so " 红 " is stored as "红" and
    // compared with existing values as "红".
    const QString v = value.trimmed();
    if (RuleResult r = checkValue(k, v)) return r;
    if (valueTaken(db, k.table, k.column, v)) return RuleResult::refuse(k.column, QStringLiteral("已存在该名称，请重新输入。"));
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (:sValue)").arg(k.table, k.column), {{QStringLiteral("sValue"), v}});
    return RuleResult::ok();
}

RuleResult renameListValue(db::Database& db, int kind, const QString& current, const QString& value)
{
    const ValueListKind& k = valueListKind(kind);
    const QString v = value.trimmed();
    if (RuleResult r = checkValue(k, v)) return r;
    // Only the new value is trimmed, so renaming "红 " to "红" counts as a change.
    if (v == current) return RuleResult::refuse(k.column, {});
    const db::Params params{{QStringLiteral("sNew"), v}, {QStringLiteral("sOld"), current}};
    // The value is the row's key: renaming onto a name already listed leaves that one entry.
    db::Transaction t(db);
    // When the new name already exists, the old row is deleted instead of renamed, which leaves a
    // single entry with that name. Both the check and the write run inside the transaction.
    if (valueTaken(db, k.table, k.column, v))
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2=:sOld").arg(k.table, k.column), params);
    else
        db.exec(QStringLiteral("UPDATE %1 SET %2=:sNew WHERE %2=:sOld").arg(k.table, k.column), params);
    t.commit();
    return RuleResult::ok();
}

RuleResult deleteListValue(db::Database& db, int kind, const QString& value, const Answers& answers)
{
    const ValueListKind& k = valueListKind(kind);
    // The first call without the answer only returns the question. The caller calls again with
    // kAskDelete in answers to actually delete.
    if (!answers.contains(kAskDelete)) return RuleResult::ask(kAskDelete, QStringLiteral("确定要删除吗？"));
    // The value is not trimmed here, so only rows holding exactly this text are deleted.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2=:sValue").arg(k.table, k.column), {{QStringLiteral("sValue"), value}});
    return RuleResult::ok();
}

} // namespace kv::masterdata
