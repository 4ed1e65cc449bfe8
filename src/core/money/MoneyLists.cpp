/*
 * Gives the list statement and the column set for advance bills in YSYFMoney and for opening
 * balances in ZlInitMoney, one list per BillType. Each function first looks up the kind for its
 * type. Titles that differ between the two types come from that kind, and the rest are fixed.
 */
#include "money/MoneyLists.h"

#include "money/AdvanceBills.h"
#include "money/OpeningBalances.h"

namespace kv::money {

namespace {
using grid::ColumnKind;
// Builds a column from a Latin-1 field name. The column is shown unless shown is false.
grid::Column col(const char* field, const QString& title, ColumnKind kind = ColumnKind::Text, bool shown = true)
{
    return {QString::fromLatin1(field), title, kind, shown};
}
// Decodes UTF-8 literals, which the Chinese titles need.
QString u(const char* s) { return QString::fromUtf8(s); }
} // namespace

grid::ListQuery advanceListQuery(int billType)
{
    // The lookup is called only for its check, and its result is discarded. The type is formatted
    // into the SQL as an integer, so it needs no bound parameter.
    advanceKind(billType); // only the two types
    return {QStringLiteral("SELECT * FROM YSYFMoney WHERE BillType = %1").arg(billType), {}, QStringLiteral("BillCode"), {QStringLiteral("BillCode")}};
}

QList<grid::Column> advanceListColumns(int billType)
{
    const AdvanceKind& k = advanceKind(billType);
    // BillType and BankID are hidden but still listed, so each row keeps them.
    QList<grid::Column> c = {col("BillCode", u("单据编号")), col("dDate", u("业务日期"), ColumnKind::Date), col("yyMan", u("经手人")),
                             col("CusCode", k.partnerCodeTitle), col("CusName", k.partnerNameTitle), col("BillType", {}, ColumnKind::Integer, false),
                             col("yyMoney", k.amountTitle, ColumnKind::Money), col("BankID", {}, ColumnKind::Integer, false),
                             col("BankCode", k.bankCodeTitle), col("BankName", u("银行名称")), col("yyNote", u("备注")),
                             col("ISSH", u("审核状态"), ColumnKind::Boolean)};
    // The payment list shows the auditor before the operator.
    if (billType == 2) c << col("SHMan", u("审核人")) << col("OperMan", u("操作员"));
    else c << col("OperMan", u("操作员")) << col("SHMan", u("审核人"));
    return c;
}

// openingKind throws std::invalid_argument for any type other than 1 or 2, so no statement is
// built for an unknown type.
grid::ListQuery openingListQuery(int billType)
{
    openingKind(billType);
    return {QStringLiteral("SELECT * FROM ZlInitMoney WHERE BillType = %1").arg(billType), {}, QStringLiteral("BillCode"), {QStringLiteral("BillCode")}};
}

QList<grid::Column> openingListColumns(int billType)
{
    const OpeningKind& k = openingKind(billType);
    // SHMan and IsSH stay hidden. Only the amount and settled titles change between receivables
    // and payables.
    return {col("BillCode", u("单据编号")), col("BillType", {}, ColumnKind::Integer, false), col("dDate", u("业务日期"), ColumnKind::Date),
            col("InMan", u("经办人")), col("UnitCode", u("往来单位编码")), col("TheUnit", u("往来单位名称")),
            col("InputDate", u("录入时间"), ColumnKind::DateTime), col("LastDate", u("最后修改时间"), ColumnKind::DateTime),
            col("SHMan", {}, ColumnKind::Text, false), col("InNote", u("备注")), col("BillMoney", k.amountTitle, ColumnKind::Money),
            col("GetedMoney", k.settledTitle, ColumnKind::Money), col("IsSH", {}, ColumnKind::Boolean, false), col("OperMan", u("操作员"))};
}

} // namespace kv::money
