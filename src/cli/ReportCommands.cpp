// korvelta-cli report: any query or report window's figures, with its conditions, to CSV,
// JSON, a workbook or the report's printed form.

#include "cli/CliError.h"
#include "cli/Command.h"
#include "app/AppContext.h"
#include "common/SpreadsheetExport.h"
#include "grid/SqlTableModel.h"
#include "queries/ListReports.h"
#include "queries/ReportCatalog.h"
#include "reports/ListPrint.h"
#include "reports/ReportError.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSource.h"
#include "reports/TemplateFile.h"

#include <QFile>
#include <QFileInfo>

namespace kv::cli {

namespace {

// Read through dateOf in requestOf, which falls back to the first day of the current month.
const QCommandLineOption fromOption(QStringLiteral("from"), QStringLiteral("开始日期 yyyy-mm-dd（默认本月第一天）。"), QStringLiteral("date"));
// Falls back to the last day of the current month.
const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("结束日期 yyyy-mm-dd，含当天（默认本月最后一天）。"), QStringLiteral("date"));
// An unset --state leaves the request's own audit choice unchanged.
const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("审核状态：audited（默认）、unaudited 或 all。"), QStringLiteral("state"));
const QCommandLineOption partyOption(QStringLiteral("party"), QStringLiteral("往来单位编码。"), QStringLiteral("code"));
const QCommandLineOption manOption(QStringLiteral("man"), QStringLiteral("经手人。"), QStringLiteral("name"));
const QCommandLineOption goodsOption(QStringLiteral("goods"), QStringLiteral("商品编码。"), QStringLiteral("code"));
const QCommandLineOption goodsNameOption(QStringLiteral("goods-name"), QStringLiteral("商品名称。"), QStringLiteral("name"));
const QCommandLineOption specOption(QStringLiteral("spec"), QStringLiteral("规格型号。"), QStringLiteral("text"));
const QCommandLineOption colorOption(QStringLiteral("color"), QStringLiteral("颜色。"), QStringLiteral("text"));
const QCommandLineOption classOption(QStringLiteral("class"), QStringLiteral("商品类别 ID。"), QStringLiteral("id"));
const QCommandLineOption warehouseOption(QStringLiteral("warehouse"), QStringLiteral("仓库 ID。"), QStringLiteral("id"));
const QCommandLineOption feeOption(QStringLiteral("fee"), QStringLiteral("费用项目。"), QStringLiteral("name"));
// Counted from 1 on the command line; requestOf stores it counted from 0.
const QCommandLineOption typeOption(QStringLiteral("type"), QStringLiteral("统计报表的报表类型，从 1 数起（默认 1）。"), QStringLiteral("n"));
const QCommandLineOption returnsOption(QStringLiteral("returns"), QStringLiteral("日、月、年销售报表：销售退货的报表类型。"));
const QCommandLineOption settleOption(QStringLiteral("settlement"), QStringLiteral("结算状态：all（默认）、open 或 settled。"), QStringLiteral("state"));
// The output target is chosen by file suffix; with no --out, the table goes to the screen.
const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("输出文件：.xlsx（工作簿）或 .pdf（报表模板）；不给则按 --format 输出到屏幕。"),
                                   QStringLiteral("file"));

// The date is parsed with Qt::ISODate; an unparsable value is quoted back in the usage error.
QDate dateOf(CommandContext& c, const QCommandLineOption& o, const QDate& fallback)
{
    if (!c.isSet(o)) return fallback;
    const QDate d = QDate::fromString(c.value(o), Qt::ISODate);
    if (!d.isValid()) throw CliError(QStringLiteral("日期应写作 yyyy-mm-dd：%1").arg(c.value(o)), CliError::Usage);
    return d;
}

queries::ReportRequest requestOf(CommandContext& c)
{
    queries::ReportRequest r;
    const QDate today = app::Clock::today();
    r.from = dateOf(c, fromOption, QDate(today.year(), today.month(), 1));
    // Example: in a 30-day month the default end is the 30th; in February of a leap year it is the
    // 29th.
    r.to = dateOf(c, toOption, QDate(today.year(), today.month(), today.daysInMonth()));
    // Read only when given: another command's option of the same name may carry a default.
    const auto given = [&](const QCommandLineOption& o) { return c.isSet(o) ? c.value(o).trimmed().toLower() : QString(); };
    // "audited" and an empty value both leave r.audit unchanged; only all and unaudited change it.
    const QString state = given(stateOption);
    if (state == QLatin1String("all")) r.audit = queries::AuditChoice::All;
    else if (state == QLatin1String("unaudited")) r.audit = queries::AuditChoice::NotAudited;
    else if (!state.isEmpty() && state != QLatin1String("audited")) throw CliError(QStringLiteral("--state 只能是 audited、unaudited 或 all"), CliError::Usage);
    // "all" and an empty value both leave r.settlement unchanged.
    const QString settle = given(settleOption);
    if (settle == QLatin1String("open")) r.settlement = queries::Settlement::Open;
    else if (settle == QLatin1String("settled")) r.settlement = queries::Settlement::Settled;
    else if (!settle.isEmpty() && settle != QLatin1String("all")) throw CliError(QStringLiteral("--settlement 只能是 all、open 或 settled"), CliError::Usage);
    // Maps each filter option to its condition box; only options actually given are inserted, so
    // an absent option adds no condition.
    const std::pair<const QCommandLineOption*, queries::Box> boxes[] = {
        {&partyOption, queries::Box::Party},   {&manOption, queries::Box::Man},         {&goodsOption, queries::Box::GoodsCode},
        {&goodsNameOption, queries::Box::GoodsName}, {&specOption, queries::Box::GoodsSpec}, {&colorOption, queries::Box::GoodsColor},
        {&classOption, queries::Box::GoodsClass}, {&warehouseOption, queries::Box::Warehouse}, {&feeOption, queries::Box::FeeName}};
    for (const auto& [option, box] : boxes)
        if (c.isSet(*option)) r.boxes.insert(box, c.value(*option));
    // Example: --type 3 is stored as r.type 2.
    if (c.isSet(typeOption)) r.type = c.value(typeOption).toInt() - 1;
    r.returns = c.isSet(returnsOption);
    return r;
}

void runReport(CommandContext& c)
{
    const queries::ReportRequest request = requestOf(c);
    // The period and audit choice are checked before the report name is looked up, so a refused
    // period fails even for an unknown report.
    if (const RuleResult r = queries::checkPeriod({request.from, request.to, request.audit, {}}); r.refused()) throw CliError(r.message, CliError::Refused);
    // The trimmed argument names the report; an unknown name is a usage error that lists every
    // report name.
    const auto run = queries::reportRun(c.args[0].trimmed(), request);
    if (!run) throw CliError(QStringLiteral("没有这个报表：%1（可用：%2）").arg(c.args[0], queries::reportNames().join(QStringLiteral("、"))), CliError::Usage);
    Session& s = c.session();
    // The permission is the report's own menu item, known only after the lookup.
    s.require(run->menuItem);

    // A report may read from a standby (ReadStandby), sparing the primary the counters use.
    grid::SqlTableModel model(s.tdm().readCon());
    // The model takes the report's columns, the display formats from the settings and the report's
    // filter before open runs the report's list query.
    model.setColumns(run->query->columns);
    model.setFormats(grid::DisplayFormats::fromSettings(s.tdm().settings));
    model.setFilter(run->conditions.filter());
    model.setReadsEverything(true);
    model.open(run->conditions.listQuery(*run->query));

    // An empty --out prints to the screen in the --format layout; otherwise the suffix,
    // lowercased, picks the writer.
    const QString out = c.value(outOption);
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (out.isEmpty()) {
        QStringList captions;
        for (const grid::Column& col : run->query->columns) captions << col.caption;
        TableWriter table(c.io.out, captions, c.format());
        QVariantList values;
        // Rows are streamed into the writer one at a time; values is cleared and reused for each
        // row, typed by each column's kind.
        model.forEachRow([&](const db::Row& r) {
            values.clear();
            for (const grid::Column& col : run->query->columns) values << grid::typedValue(r.value(col.field), col.kind);
            table.row(values);
            return true;
        });
        table.finish();
    } else if (suffix == QLatin1String("xlsx")) {
        // All rows are fetched first so the workbook holds the full result; every model column is
        // exported.
        model.fetchAll();
        QList<int> columns;
        for (int i = 0; i < model.columnCount(); ++i) columns << i;
        // A failed write becomes an error naming the file.
        if (!ExportGridToExcel(model, columns, out, model.formats().money)) throw CliError(QStringLiteral("无法写入文件：%1").arg(out));
        c.say(out);
    } else if (suffix == QLatin1String("pdf")) {
        // PDF needs a print kind for the report and at least one result row.
        if (!run->printKind) throw CliError(QStringLiteral("“%1”不提供打印。").arg(run->title), CliError::Refused);
        if (model.resultCount() == 0) throw CliError(QStringLiteral("没有数据可打印。"), CliError::Refused);
        try {
            // The print gets the request's range as two midnight timestamps.
            reports::writeListPdf(s.tdm(), *run->printKind, queries::modelRows(model),
                                  {QDateTime(request.from, QTime(0, 0)), QDateTime(request.to, QTime(0, 0))}, out);
        } catch (const reports::ReportError& e) {
            throw CliError(QStringLiteral("打印出错：") + e.message());
        }
        c.say(out);
    } else {
        // Any other suffix, including none, is a usage error.
        throw CliError(QStringLiteral("输出文件只能是 .xlsx 或 .pdf：%1").arg(out), CliError::Usage);
    }
}

} // namespace

// A single report command; its option list shares the filter options gathered by requestOf.
QList<Command> reportCommands()
{
    return {
        {QStringLiteral("report"), QString(), QStringLiteral("<report>"),
         QStringLiteral("按查询报表窗口的条件输出报表（窗口类名或菜单项，如 TfrmSXCHDetail、mmYsSum）：CSV、JSON、.xlsx 或 .pdf。需要该菜单的权限。"),
         {fromOption, toOption, stateOption, partyOption, manOption, goodsOption, goodsNameOption, specOption, colorOption, classOption,
          warehouseOption, feeOption, typeOption, returnsOption, settleOption, outOption, formatOption()},
         runReport},
    };
}

} // namespace kv::cli
