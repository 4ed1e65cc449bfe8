// korvelta-cli stock, print and log: reading the account set.

#include "admin/SysLogQuery.h"
#include "bills/BillKind.h"
#include "bills/BillPrint.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "masterdata/Warehouses.h"
#include "queries/ListReports.h"
#include "reports/ListPrint.h"
#include "warehouse/StockView.h"
#include "reports/ReportError.h"
#include "reports/ReportSource.h"
#include "masterdata/UnitQuantities.h"
#include "session/StockWarning.h"
#include "warehouse/StockListing.h"
#include "warehouse/StockRebuild.h"
#include "queries/OrderStock.h"

#include <QFile>
#include <QFileInfo>

namespace kv::cli {

namespace {

// Takes either a warehouse ID or a warehouse name; warehouseId() decides which one the text is.
const QCommandLineOption warehouseOption(QStringLiteral("warehouse"), QStringLiteral("只列出这个仓库（ID 或名称）。"), QStringLiteral("warehouse"));
const QCommandLineOption goodsOption(QStringLiteral("goods"), QStringLiteral("只列出这个商品编码。"), QStringLiteral("code"));
// Belongs to print. stockOutOption below has the same name "out" but its own description. Each
// command lists only one of the two, so the parser never sees both.
const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("输出文件：.pdf 或 .png（多页时其余页为 _2、_3 …）。"),
                                   QStringLiteral("file"));
// Given to stock, this turns the listing into a PDF report through printStock; no table is
// written.
const QCommandLineOption stockOutOption(QStringLiteral("out"), QStringLiteral("打印商品库存报表到这个 PDF 文件，不列出。"), QStringLiteral("file"));
const QCommandLineOption entryOption(QStringLiteral("entry"), QStringLiteral("销售出库单的版式：销售出货、销售出货单二、销售出货单三。"),
                                     QStringLiteral("layout"));
// The trade kinds stand as examples of the codes.
QString tradeKindCodes()
{
    QStringList codes;
    for (const bills::BillKind& k : bills::billKinds())
        if (k.family == bills::BillFamily::Trade) codes << k.code;
    return codes.join(QStringLiteral("、"));
}

// Made on first use: the registry is not built while the program's statics are.
QCommandLineOption kindOption()
{
    // Function-local static, built on the first call from the bill-kind registry. Its help text
    // lists the code of every kind whose family is Trade, joined with "、".
    static const QCommandLineOption option(QStringLiteral("kind"), QStringLiteral("单据类型：%1 …（默认由单据编号的前缀得出）。").arg(tradeKindCodes()),
                                           QStringLiteral("kind"));
    return option;
}
// A plain switch with no value. It picks rebuildStockCost over rebuildStockCounts in rebuildStock.
const QCommandLineOption costOption(QStringLiteral("cost"), QStringLiteral("核算成本（SpMoney、SpCosQty），而不是库存数量。"));
const QCommandLineOption fromOption(QStringLiteral("from"), QStringLiteral("开始日期 yyyy-mm-dd。"), QStringLiteral("date"));
const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("结束日期 yyyy-mm-dd（含当天）。"), QStringLiteral("date"));

// Text that parses as an integer after trimming is looked up only as an ID, so " 3 " finds
// warehouse 3 and never a warehouse named "3". Any other text is looked up as a trimmed name.
// Returns the found row's ID; throws CliError when nothing matches.
int warehouseId(db::Database& db, const QString& text)
{
    bool isNumber = false;
    const int id = text.trimmed().toInt(&isNumber);
    const auto ck = isNumber ? masterdata::warehouseById(db, id) : masterdata::warehouseByName(db, text.trimmed());
    if (!ck) throw CliError(QStringLiteral("仓库不存在：%1").arg(text));
    return ck->ID;
}

// "商品库存报表" as the stock view prints the same rows: with the goods' units beside the
// quantity (its units form) in a set where some goods have them.
void printStock(CommandContext& c, const warehouse::StockFilter& f, const QString& out)
{
    Session& s = c.session();
    // The suffix is checked before the file's existence, so a wrong extension is a Usage error
    // even when such a file already exists.
    if (QFileInfo(out).suffix().toLower() != QLatin1String("pdf")) throw CliError(QStringLiteral("输出文件只能是 .pdf：%1").arg(out), CliError::Usage);
    if (QFileInfo::exists(out))
        throw CliError(QStringLiteral("输出文件已存在：%1（请换一个文件名或先删除它）").arg(out), CliError::Refused);
    // Turns the listing filter into the stock view's filter. A goods code becomes an exact search
    // on the 商品编码 column, as the view itself would run it.
    warehouse::StockViewFilter view;
    view.warehouseId = f.warehouseId;
    view.hideZero = f.hideZero;
    if (!f.goodsCode.trimmed().isEmpty()) {
        view.searchField = QStringLiteral("商品编码");
        view.searchText = f.goodsCode.trimmed();
        view.exact = true;
    }
    // The filler is empty when the set has no mixed units. bool(filler) then selects the query
    // variant without the units column, so columns and filler stay in step.
    grid::SqlTableModel::RowFiller filler = warehouse::mixedStockFiller(s.db(), s.tdm().settings.mixedUnits());
    const queries::QueryDescriptor& d = warehouse::stockViewQuery(bool(filler), false);
    const queries::Conditions conditions = warehouse::stockViewConditions(view, s.db().dialect());
    grid::SqlTableModel model(s.db());
    model.setColumns(d.columns);
    model.setRowFiller(std::move(filler));
    model.setFilter(conditions.filter());
    model.open(conditions.listQuery(d));
    // An empty result is refused before the report runs, so no empty PDF is ever created.
    if (model.resultCount() == 0) throw CliError(QStringLiteral("没有数据可打印。"), CliError::Refused);
    // Only ReportError is turned into a CliError with the "打印出错：" prefix; any other exception
    // passes through unchanged.
    try {
        reports::writeListPdf(s.tdm(), btStockView, queries::modelRows(model), {}, out);
    } catch (const reports::ReportError& e) {
        throw CliError(QStringLiteral("打印出错：") + e.message());
    }
    c.say(out);
}

void listStock(CommandContext& c)
{
    Session& s = c.session();
    // The right is checked before any option is read or the warehouse is looked up.
    s.require(QStringLiteral("mmViewStock"));
    warehouse::StockFilter f;
    if (c.isSet(warehouseOption)) f.warehouseId = warehouseId(s.db(), c.value(warehouseOption));
    f.goodsCode = c.value(goodsOption);
    // Hiding zero-stock rows follows the set's settings; there is no command-line switch for it.
    f.hideZero = s.tdm().settings.hideZeroStock();
    // With --out the rows go to printStock and the function returns; nothing is written to the
    // output stream as a table.
    if (c.isSet(stockOutOption)) return printStock(c, f, c.value(stockOutOption));
    // Goods with further units also show their quantity mixed ("2包3瓶"), in a set that has some.
    const masterdata::MixedQuantities mixed(s.db(), s.tdm().settings.mixedUnits());
    QStringList columns{QStringLiteral("StockID"), QStringLiteral("CKName"), QStringLiteral("SpCode"), QStringLiteral("SpName"),
                        QStringLiteral("SpKg"), QStringLiteral("SpColor"), QStringLiteral("SpDW"), QStringLiteral("SpPinPai"),
                        QStringLiteral("SpSN"), QStringLiteral("SpCount"), QStringLiteral("CosPrice"), QStringLiteral("StockMoney"),
                        QStringLiteral("SpMoney"), QStringLiteral("SpCosQty")};
    // The UnitQty column is added only when some goods have further units. Each row then appends
    // its mixed quantity in the same position.
    if (mixed.any()) columns << QStringLiteral("UnitQty");
    // In a set with open orders: what they promise and expect beside the stock, and what is
    // available of it.
    const QHash<queries::OrderStockKey, queries::OrderStock> orders = queries::orderStock(s.db(), f.warehouseId);
    bool anyOrders = false;
    for (const queries::OrderStock& o : orders) anyOrders = anyOrders || !o.promised.isZero() || !o.expected.isZero();
    if (anyOrders) columns << QStringLiteral("Promised") << QStringLiteral("Expected") << QStringLiteral("Available");
    TableWriter out(c.io.out, columns, c.format());
    QStringList beyond; // the rows whose cost price or value could not be worked out
    warehouse::forEachStockRow(s.db(), f, [&out, &beyond, &mixed, &orders, anyOrders](const warehouse::StockListRow& r) {
        // A row marked outOfRange prints CosPrice and StockMoney as null: an empty CSV cell or
        // JSON null. A message for that row goes to stderr after the table.
        const auto figure = [&r](Currency v) { return r.outOfRange ? QVariant() : QVariant::fromValue(v); };
        QVariantList values{r.StockID, r.CKName, r.SpCode, r.SpName, r.SpKg, r.SpColor, r.SpDW, r.SpPinPai, r.SpSN,
                            QVariant::fromValue(r.SpCount), figure(r.CosPrice), figure(r.StockMoney),
                            QVariant::fromValue(r.SpMoney), QVariant::fromValue(r.SpCosQty)};
        if (mixed.any()) values << mixed.of(r.SpCode, r.SpCount, r.SpDW);
        if (anyOrders) {
            // A row without orders gets whatever a default OrderStock holds. Available subtracts
            // only the promised quantity, so SpCount 10 with promised 4 gives 6, whatever is
            // expected.
            const queries::OrderStock o = orders.value({r.StockID, r.SpCode});
            values << QVariant::fromValue(o.promised) << QVariant::fromValue(o.expected) << QVariant::fromValue(r.SpCount - o.promised);
        }
        out.row(values);
        // Messages are collected here and written to err only after finish(), so they never break
        // into the table being streamed to out.
        if (r.outOfRange)
            beyond << QStringLiteral("商品【%1】在仓库【%2】的成本均价或库存金额超出允许范围，未列出。").arg(r.SpCode, r.CKName);
    });
    out.finish();
    for (const QString& line : beyond) c.io.err << line << Qt::endl;
}

// "核算库存" or, with --cost, "核算成本", as the stock view runs them.
void rebuildStock(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmViewStock"));
    const bool cost = c.isSet(costOption);
    const QString who = s.tdm().currentOperator.name;
    // Either rebuild is run under the operator's name. Only the changed and created row counts of
    // the result are reported.
    const warehouse::RebuildResult r = cost ? warehouse::rebuildStockCost(s.db(), who) : warehouse::rebuildStockCounts(s.db(), who);
    c.say(QStringLiteral("%1完成：改动 %2 行，新建 %3 行。")
              .arg(cost ? QStringLiteral("核算成本") : QStringLiteral("核算库存"))
              .arg(r.rowsChanged)
              .arg(r.rowsCreated));
}

// The stock warning's rows: goods outside their limits in some warehouse.
void listWarnings(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmViewStock"));
    Table t{{QStringLiteral("StockID"), QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpKg"),
             QStringLiteral("SpDW"), QStringLiteral("SpColor"), QStringLiteral("SpPinPai"), QStringLiteral("SpLow"),
             QStringLiteral("SpHi"), QStringLiteral("SpCount")},
            {}};
    // Cell types are chosen per column: StockID as an integer, these three as money, UnitQty
    // computed, and every other column as text.
    const QStringList amounts{QStringLiteral("SpLow"), QStringLiteral("SpHi"), QStringLiteral("SpCount")};
    // Limits stay in base units; the quantity is also shown mixed where the goods have units.
    const masterdata::MixedQuantities mixed(s.db(), s.tdm().settings.mixedUnits());
    // UnitQty is appended to the column list itself, so the loop below fills it like any other
    // column.
    if (mixed.any()) t.columns << QStringLiteral("UnitQty");
    for (const db::Row& r : warehouse::stockWarningRows(s.db())) {
        QVariantMap row;
        for (const QString& column : t.columns)
            row.insert(column, column == QLatin1String("StockID") ? QVariant(r.integer(column))
                               : amounts.contains(column)          ? QVariant::fromValue(r.money(column))
                               : column == QLatin1String("UnitQty")
                                   ? QVariant(mixed.of(r.text(QStringLiteral("SpCode")), r.money(QStringLiteral("SpCount")), r.text(QStringLiteral("SpDW"))))
                                   : QVariant(r.text(column)));
        t.rows << row;
    }
    writeTable(c.io.out, t, c.format());
}

void listLog(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmLog"));
    // Dates left invalid stand for an option that was not given. sysLogRows receives them as they
    // are.
    QDate from, to;
    if (c.isSet(fromOption)) from = QDate::fromString(c.value(QStringLiteral("from")), Qt::ISODate);
    if (c.isSet(toOption)) to = QDate::fromString(c.value(QStringLiteral("to")), Qt::ISODate);
    // A given option that does not parse as an ISO date (yyyy-MM-dd) is a Usage error. The query
    // never runs with half a range.
    if ((c.isSet(fromOption) && !from.isValid()) || (c.isSet(toOption) && !to.isValid()))
        throw CliError(QStringLiteral("日期应写作 yyyy-mm-dd"), CliError::Usage);
    TableWriter out(c.io.out, {QStringLiteral("dDate"), QStringLiteral("sUserName"), QStringLiteral("sNote")}, c.format());
    QSqlQuery rows = admin::sysLogRows(s.db(), from, to);
    while (rows.next())
        out.row({dateTimeCell(rows.value(1), false), rows.value(2).toString().trimmed(), rows.value(3).toString().trimmed()});
    out.finish();
}

} // namespace

// The kind of a bill: --kind when given, otherwise read from the number's prefix.
const bills::BillKind& kindOfBill(CommandContext& c, const QString& billCode);

void printBill(CommandContext& c)
{
    Session& s = c.session();
    const QString code = c.args[0].trimmed();
    // The kind is settled first, because the right to check is the print button (btnPrint) of that
    // kind's menu item.
    const bills::BillKind& kind = kindOfBill(c, code);
    s.require(kind.menuItem, QStringLiteral("btnPrint"));
    const QString out = c.value(outOption);
    if (out.isEmpty()) throw CliError(QStringLiteral("请用 --out 指定输出文件（.pdf 或 .png）"), CliError::Usage);
    const QString suffix = QFileInfo(out).suffix().toLower();
    // A command run again or mistyped must not destroy a file: nothing is overwritten.
    if (QFileInfo::exists(out))
        throw CliError(QStringLiteral("输出文件已存在：%1（请换一个文件名或先删除它）").arg(out), CliError::Refused);
    try {
        // A PDF is one file. PNG output may be several pages, and each file written is printed on
        // its own line, in the order returned.
        if (suffix == QLatin1String("pdf")) {
            bills::writeBillPdf(s.tdm(), kind, code, out, c.value(entryOption));
            c.say(out);
        } else if (suffix == QLatin1String("png")) {
            for (const QString& f : bills::writeBillImages(s.tdm(), kind, code, out, c.value(entryOption)))
                c.say(f);
        } else {
            throw CliError(QStringLiteral("输出文件只能是 .pdf 或 .png：%1").arg(out), CliError::Usage);
        }
    } catch (const reports::ReportError& e) {
        throw CliError(QStringLiteral("打印出错：") + e.message());
    }
}

// Gives other command files the same --kind option, built once by kindOption().
QCommandLineOption billKindOption() { return kindOption(); }

// The bare "log" entry runs listLog with the same options as "log list".
QList<Command> stockCommands()
{
    // The two-word stock commands come first: "stock" alone would take their first word.
    return {
        {QStringLiteral("stock"), QStringLiteral("rebuild"), QString(),
         QStringLiteral("按已审核的单据重新核算每条库存记录的数量（--cost：成本金额和成本数量），报告改动和新建的行数。需要“查看商品库存表”的权限。"),
         {costOption}, rebuildStock},
        {QStringLiteral("stock"), QStringLiteral("warnings"), QString(),
         QStringLiteral("列出库存数量低于下限或高于上限的商品（库存警报）。需要“查看商品库存表”的权限。"), {formatOption()}, listWarnings},
        {QStringLiteral("stock"), QString(), QString(),
         QStringLiteral("列出库存（StockInfo）及成本均价和库存金额，可按仓库和商品筛选。需要“查看商品库存表”的权限。"),
         {warehouseOption, goodsOption, stockOutOption, formatOption()}, listStock},
        {QStringLiteral("print"), QString(), QStringLiteral("<billcode>"),
         QStringLiteral("按单据的报表模板把单据输出为 PDF 或 PNG，不开窗口。需要该单据“打印”的权限。"),
         {outOption, entryOption, kindOption()}, printBill},
        {QStringLiteral("log"), QStringLiteral("list"), QString(), QStringLiteral("列出系统操作日志（SysLog）。需要“系统操作日志跟踪”的权限。"),
         {fromOption, toOption, formatOption()}, listLog},
        {QStringLiteral("log"), QString(), QString(), QStringLiteral("同 log list。"), {fromOption, toOption, formatOption()},
         listLog},
    };
}

} // namespace kv::cli
