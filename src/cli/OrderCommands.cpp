// korvelta-cli order commands: closing and opening orders, the fulfilment and open-order
// reports, and the purchase suggestions (printed, or made into purchase orders).

#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "bills/Orders.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/ListPdf.h"
#include "queries/OrderReportForms.h"
#include "queries/OrderReports.h"
#include "queries/Suggestions.h"

namespace kv::cli {

const bills::BillKind& kindOfBill(CommandContext& c, const QString& billCode);
QCommandLineOption billKindOption();

namespace {

// Setting --days both replaces the day count taken from the settings and switches suggest to the
// low-limit-plus-recent-sales rule; the value must parse as an integer of at least 1.
const QCommandLineOption daysOption(QStringLiteral("days"), QStringLiteral("按近期销量计算时的天数（默认取设置 SuggestDays）；给出即按库存下限加近 N 天销量计算。"),
                                    QStringLiteral("n"));
// A flag with no value: when set, suggest creates orders instead of printing the table, and needs
// the add and audit rights.
const QCommandLineOption makeOption(QStringLiteral("make-orders"), QStringLiteral("把建议生成（并审核）采购订单，每个供应商和仓库一张。"));
// The default "customer" means c.value(byOption) is never empty; openOrders accepts only customer,
// supplier or goods.
const QCommandLineOption byOption(QStringLiteral("by"), QStringLiteral("分组：customer、supplier 或 goods（默认 customer）。"), QStringLiteral("group"),
                                  QStringLiteral("customer"));
// Read through dateOption in fulfilment, which falls back to January 1 of the current year.
const QCommandLineOption fromOption(QStringLiteral("from"), QStringLiteral("开始日期 yyyy-mm-dd（默认本年第一天）。"), QStringLiteral("date"));
// Falls back to today's date in fulfilment.
const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("结束日期 yyyy-mm-dd（默认今天）。"), QStringLiteral("date"));
// Passed straight to orderFulfilment as its open-only switch.
const QCommandLineOption openOnlyOption(QStringLiteral("open"), QStringLiteral("只列出尚有未执行数量的订单行。"));

// The order kind of the sales side or the purchase side, from the registry: the order a
// sales-out (goods leave) or a purchase-in (goods come) is made from.
const bills::BillKind& orderKindOf(bool sales)
{
    // Walks the registry in order and stops at the first kind that names an order kind and has
    // postings. The sign of its first posting's count picks the side: a negative count (goods
    // leave) matches sales. It returns the kind named by orderKind, not k itself. Example: a kind
    // whose first posting count is -1 and whose orderKind is X answers orderKindOf(true) with
    // billKind(X).
    for (const bills::BillKind& k : bills::billKinds())
        if (!k.orderKind.isEmpty() && !k.postings.isEmpty() && (k.postings.first().count < 0) == sales) return bills::billKind(k.orderKind);
    // Reached only when no registry kind matches the requested side.
    throw CliError(QStringLiteral("没有订单类型"));
}

// An order kind named on the command line by its code or its short text.
const bills::BillKind& orderKindNamed(const QString& name)
{
    // An unknown name makes billKind throw std::invalid_argument, which is swallowed here. Unknown
    // names and known non-order kinds then reach the same usage error, which lists every order
    // code.
    try {
        const bills::BillKind& k = bills::billKind(name);
        if (k.order) return k;
    } catch (const std::invalid_argument&) {
    }
    QStringList codes;
    for (const bills::BillKind& k : bills::billKinds())
        if (k.order) codes << k.code;
    throw CliError(QStringLiteral("不是订单类型：%1（可用：%2）").arg(name, codes.join(QStringLiteral("、"))), CliError::Usage);
}

// If the option is absent, the fallback is returned. A given value that is not exactly yyyy-MM-dd
// is a usage error naming the option's first name.
QDate dateOption(CommandContext& c, const QCommandLineOption& option, const QDate& fallback)
{
    if (!c.isSet(option)) return fallback;
    const QDate d = QDate::fromString(c.value(option), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw CliError(QStringLiteral("--%1：日期应写作 yyyy-mm-dd").arg(option.names().first()), CliError::Usage);
    return d;
}

// A result's columns in the order the statement names them, with their values printed as
// money, dates or text.
void writeRows(CommandContext& c, const QStringList& columns, const QList<db::Row>& rows, const QStringList& amounts)
{
    // The header is the columns list, and every row's values follow that same order.
    TableWriter out(c.io.out, columns, c.format());
    for (const db::Row& r : rows) {
        QVariantList values;
        // Each column is typed by name: amount columns as money, dDate and DelivDate as ISO text
        // or null, SH and Orders as integers, and anything else as text.
        for (const QString& col : columns) {
            if (amounts.contains(col)) values << QVariant::fromValue(r.money(col));
            else if (col == QLatin1String("dDate") || col == QLatin1String("DelivDate"))
                values << (r.isNull(col) ? QVariant() : QVariant(r.date(col).toString(QStringLiteral("yyyy-MM-dd"))));
            else if (col == QLatin1String("SH") || col == QLatin1String("Orders")) values << r.integer(col);
            else values << r.text(col);
        }
        // One output row per query row, with values in column order.
        out.row(values);
    }
    // Called after the last row so the writer can complete its output.
    out.finish();
}

// The bill kind is checked for being an order before the permission check, so a non-order code
// gets a usage error whatever the user's rights.
void closeOrReopen(CommandContext& c, bool close)
{
    Session& s = c.session();
    // The bill code is trimmed before it is used to find the kind and the order.
    const QString code = c.args[0].trimmed();
    const bills::BillKind& kind = kindOfBill(c, code);
    if (!kind.order) throw CliError(QStringLiteral("%1 不是订单，不能关闭或打开。").arg(code), CliError::Usage);
    // Closing and reopening both need the btnSh right on the order kind's menu item.
    s.require(kind.menuItem, QStringLiteral("btnSh"));
    // A RuleResult that tests true is a refusal; its message becomes a Refused error and nothing
    // is printed.
    if (const RuleResult r = bills::closeOrder(s.db(), kind, code, close, s.tdm().currentOperator.name))
        throw CliError(r.message, CliError::Refused);
    c.say(close ? QStringLiteral("订单已关闭。") : QStringLiteral("订单已打开。"));
}

void openOrders(CommandContext& c)
{
    Session& s = c.session();
    const QString by = c.value(byOption);
    if (by != QLatin1String("customer") && by != QLatin1String("supplier") && by != QLatin1String("goods"))
        throw CliError(QStringLiteral("--by 只能是 customer、supplier 或 goods"), CliError::Usage);
    // An explicit kind option overrides the choice by --by. Without it, supplier maps to the
    // purchase-side order and both customer and goods map to the sales side.
    const bills::BillKind& order = c.isSet(billKindOption()) ? orderKindNamed(c.value(billKindOption())) : orderKindOf(by != QLatin1String("supplier"));
    s.require(order.menuItem);
    const bool goods = by == QLatin1String("goods");
    // Customer and supplier share the Partner grouping; they differ only in which order kind is
    // summarised.
    const queries::OrderGrouping grouping = goods ? queries::OrderGrouping::Goods : queries::OrderGrouping::Partner;
    const QList<db::Row> rows = queries::openOrderSummary(s.db(), order, grouping);
    // PDF output returns early with an empty date range; the table columns below are not used.
    if (c.isSet(pdfOutOption())) return writeListPdf(c, queries::openOrdersForm(order, grouping), queries::openOrderRows(rows, order, grouping), {});
    // Grouping keys come first (goods code, name and unit, or partner code and name), then the
    // Orders count, then the four amounts.
    const QStringList keys = goods ? QStringList{QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpDw")}
                                   : QStringList{QStringLiteral("UnitCode"), QStringLiteral("TheUnit")};
    const QStringList amounts{QStringLiteral("Ordered"), QStringLiteral("Delivered"), QStringLiteral("OpenQty"), QStringLiteral("OpenMoney")};
    writeRows(c, keys + QStringList{QStringLiteral("Orders")} + amounts, rows, amounts);
}

void fulfilment(CommandContext& c)
{
    Session& s = c.session();
    // The required argument is an order kind's code or short text, checked by orderKindNamed.
    const bills::BillKind& order = orderKindNamed(c.args[0]);
    s.require(order.menuItem);
    const QDate today = app::Clock::today();
    // For a run made during year Y with no --from, the range starts at Y-01-01 and, with no --to,
    // ends today.
    const QDate from = dateOption(c, fromOption, QDate(today.year(), 1, 1));
    const QDate to = dateOption(c, toOption, today);
    const QList<db::Row> rows = queries::orderFulfilment(s.db(), order, from, to, c.isSet(openOnlyOption));
    // The PDF receives the date range as two midnight timestamps.
    if (c.isSet(pdfOutOption()))
        return writeListPdf(c, queries::orderFulfilmentForm(), queries::orderFulfilmentRows(rows, order),
                            {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))});
    // OrderState is not in the amounts list, so it prints as text.
    const QStringList amounts{QStringLiteral("Ordered"), QStringLiteral("Delivered"), QStringLiteral("OpenQty")};
    writeRows(c,
              {QStringLiteral("BillCode"), QStringLiteral("dDate"), QStringLiteral("DelivDate"), QStringLiteral("UnitCode"), QStringLiteral("TheUnit"),
               QStringLiteral("SH"), QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpDw"), QStringLiteral("Ordered"),
               QStringLiteral("Delivered"), QStringLiteral("OpenQty"), QStringLiteral("OrderState")},
              rows, amounts);
}

// The delivered quantities of every order line made again from the audited bills.
void rebuildDeliveries(CommandContext& c)
{
    // The user must hold btnSh on every order kind's menu item before any delivered quantity is
    // recomputed.
    Session& s = c.session();
    for (const bills::BillKind& k : bills::billKinds())
        if (k.order) s.require(k.menuItem, QStringLiteral("btnSh"));
    // The message reports the number of order lines that rebuildDeliveries returns as changed.
    c.say(QStringLiteral("重算订单执行数量完成：改动 %1 行。").arg(bills::rebuildDeliveries(s.db(), s.tdm().currentOperator.name)));
}

void suggest(CommandContext& c)
{
    Session& s = c.session();
    // Suggestions are always checked against the purchase-side order kind.
    const bills::BillKind& order = orderKindOf(false);
    s.require(order.menuItem);
    // The starting options come from the settings; only --days overrides them.
    queries::SuggestOptions o = queries::suggestOptions(s.tdm());
    if (c.isSet(daysOption)) {
        bool ok = false;
        o.days = c.value(daysOption).toInt(&ok);
        // Example: "abc" fails toInt and "0" is below 1; both are usage errors.
        if (!ok || o.days < 1) throw CliError(QStringLiteral("--days 应为正整数"), CliError::Usage);
        o.bySales = true;
    }
    QList<queries::Suggestion> list = queries::purchaseSuggestions(s.db(), o);
    // Making orders needs both the add and the audit rights on the purchase order item, checked
    // before anything is created.
    if (c.isSet(makeOption)) {
        s.require(order.menuItem, QStringLiteral("btnAdd"));
        s.require(order.menuItem, QStringLiteral("btnSh"));
        // Goods never bought have no supplier to order from: named, and left out.
        QList<queries::Suggestion> orderable;
        for (const queries::Suggestion& x : list) {
            // Each skipped item is named on stderr, so stdout carries only the codes of the orders
            // that were made.
            if (x.supplierCode.isEmpty()) c.io.err << QStringLiteral("商品【%1】没有供应商，未生成订单。").arg(x.spCode) << Qt::endl;
            else orderable << x;
        }
        QStringList made;
        // makePurchaseOrders fills made with the new bill codes; a refusal is thrown as Refused.
        if (const RuleResult r = queries::makePurchaseOrders(s.tdm(), orderable, &made)) throw CliError(r.message, CliError::Refused);
        // One created order code per line.
        for (const QString& code : made) c.say(code);
        return;
    }
    // The printed table shows stock figures, limits, recent sales and the suggested quantity per
    // supplier, warehouse and item.
    TableWriter out(c.io.out,
                    {QStringLiteral("SupplierCode"), QStringLiteral("Supplier"), QStringLiteral("StockID"), QStringLiteral("CKName"),
                     QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpDw"), QStringLiteral("OnHand"),
                     QStringLiteral("Promised"), QStringLiteral("Available"), QStringLiteral("Expected"), QStringLiteral("SpLow"),
                     QStringLiteral("SpHi"), QStringLiteral("Sales"), QStringLiteral("Qty"), QStringLiteral("Unit"), QStringLiteral("UnitRate")},
                    c.format());
    for (const queries::Suggestion& x : list)
        out.row({x.supplierCode, x.supplierName, x.stockId, x.ckName, x.spCode, x.spName, x.spDw, QVariant::fromValue(x.onHand),
                 QVariant::fromValue(x.promised), QVariant::fromValue(x.available), QVariant::fromValue(x.expected),
                 QVariant::fromValue(x.low), QVariant::fromValue(x.high), QVariant::fromValue(x.sales), QVariant::fromValue(x.qty),
                 x.unitRate > 1 ? x.unitName : x.spDw, x.unitRate});
    out.finish();
}

} // namespace

// Each entry gives the command group, subcommand, argument text, help text, options and handler;
// bill close and reopen share closeOrReopen with opposite flags.
QList<Command> orderCommands()
{
    return {
        {QStringLiteral("bill"), QStringLiteral("close"), QStringLiteral("<billcode>"),
         QStringLiteral("关闭已审核的订单：其未执行数量不再计入占用或在途，也不能再生成单据。"), {}, [](CommandContext& c) { closeOrReopen(c, true); }},
        {QStringLiteral("bill"), QStringLiteral("reopen"), QStringLiteral("<billcode>"), QStringLiteral("重新打开已关闭的订单。"), {},
         [](CommandContext& c) { closeOrReopen(c, false); }},
        {QStringLiteral("orders"), QStringLiteral("open"), QString(),
         QStringLiteral("未执行订单汇总：按客户（销售订单）、供应商（采购订单）或商品（--by goods）；--kind 指定订单类型，"
                        "缺省时 --by supplier 为采购订单，其余为销售订单。"),
         {byOption, billKindOption(), pdfOutOption(), formatOption()}, openOrders},
        {QStringLiteral("orders"), QStringLiteral("fulfilment"), QStringLiteral("<kind>"),
         QStringLiteral("订单执行情况（订货、已执行、未执行数量）：kind 为订单类型；--open 只列未执行完的行。"),
         {fromOption, toOption, openOnlyOption, pdfOutOption(), formatOption()}, fulfilment},
        {QStringLiteral("orders"), QStringLiteral("rebuild"), QString(),
         QStringLiteral("按已审核单据所引用的订单行重算各订单行的已执行数量。"), {}, rebuildDeliveries},
        {QStringLiteral("suggest"), QString(), QString(),
         QStringLiteral("采购建议：可用库存（库存 − 销售订单占用）加在途（采购订单）低于库存下限的商品，补到库存上限"
                        "（或 --days N：库存下限加近 N 天销量），按最大包装单位取整，按最后供应商分组；--make-orders 生成采购订单。"),
         {daysOption, makeOption, formatOption()}, suggest},
    };
}

} // namespace kv::cli
