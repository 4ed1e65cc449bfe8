#include "masterdata/ValueLists.h"

#include "common/Prompter.h"
#include "masterdata/RecordRules.h"

#include <stdexcept>

namespace kv::masterdata {

namespace {

ValueListKind kindOf(int kind, const char* table, const char* column, const char* caption, const char* add, const char* change,
                     const char* menu)
{
    return {kind,
            QString::fromLatin1(table),
            QString::fromLatin1(column),
            QString::fromUtf8(caption),
            QString::fromUtf8(add),
            QString::fromUtf8(change),
            QString::fromLatin1(menu)};
}

// The value is asked for and is refused when it does not fit its column.
std::optional<QString> askValue(const ValueListKind& k, const QString& title, const QString& prompt, const QString& current)
{
    const std::optional<QString> answer = prompter().inputText(title, prompt, current);
    if (!answer || answer->trimmed().isEmpty()) return std::nullopt;
    const QString value = answer->trimmed();
    const int width = columnWidth(k.table, k.column);
    if (value.size() > width) {
        ShowWarning(QStringLiteral("名称不能超过%1个字符。").arg(width));
        return std::nullopt;
    }
    return value;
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
    throw std::invalid_argument("unknown list kind " + std::to_string(kind));
}

QStringList listValues(db::Database& db, int kind)
{
    const ValueListKind& k = valueListKind(kind);
    QStringList out;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT %1 AS Name FROM %2 ORDER BY %1").arg(k.column, k.table)))
        out << r.rawText(QStringLiteral("Name"));
    return out;
}

QString AddListValue(db::Database& db, int kind)
{
    const ValueListKind& k = valueListKind(kind);
    const std::optional<QString> value = askValue(k, QStringLiteral("新增记录"), k.addPrompt, QString());
    if (!value) return {};
    try {
        if (valueTaken(db, k.table, k.column, *value)) {
            ShowError(QStringLiteral("已存在该名称，请重新输入。"));
            return {};
        }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (:sValue)").arg(k.table, k.column), {{QStringLiteral("sValue"), *value}});
    } catch (const db::DbError& e) {
        ShowError(e.message());
        return {};
    }
    return *value;
}

QString RenameListValue(db::Database& db, int kind, const QString& current)
{
    const ValueListKind& k = valueListKind(kind);
    const std::optional<QString> value = askValue(k, QStringLiteral("修改记录"), k.changePrompt, current);
    if (!value || *value == current) return {};
    const db::Params params{{QStringLiteral("sNew"), *value}, {QStringLiteral("sOld"), current}};
    // The value is the row's key: renaming onto a name already listed leaves that one entry.
    const bool ok = writeOrReport(db, QString(), [&] {
        if (valueTaken(db, k.table, k.column, *value))
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2=:sOld").arg(k.table, k.column), params);
        else
            db.exec(QStringLiteral("UPDATE %1 SET %2=:sNew WHERE %2=:sOld").arg(k.table, k.column), params);
    });
    return ok ? *value : QString();
}

bool DeleteListValue(db::Database& db, int kind, const QString& value)
{
    const ValueListKind& k = valueListKind(kind);
    if (!AskYesNo(QStringLiteral("确定要删除吗？"))) return false;
    return writeOrReport(db, QString(), [&] {
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2=:sValue").arg(k.table, k.column), {{QStringLiteral("sValue"), value}});
    });
}

} // namespace kv::masterdata
