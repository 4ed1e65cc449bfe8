// korvelta-cli counter shifts|shift: the counter's shifts and their hand-over reports, as
// the counter kept and printed them.

#include "app/MenuCatalog.h"
#include "bills/counter/CounterShift.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/TableOutput.h"
#include "session/Tdm.h"

namespace kv::cli {

namespace {

const QCommandLineOption fromOption(QStringLiteral("from"), QStringLiteral("开始日期 yyyy-mm-dd（默认今天）。"), QStringLiteral("date"));
const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("结束日期 yyyy-mm-dd（含当天，默认今天）。"), QStringLiteral("date"));

// Reads a date option. A value that is missing or only spaces gives app::Clock::today(). Any text
// that does not parse as yyyy-MM-dd ends the run as wrong usage (exit code 2) and quotes the text
// back.
QDate dateOption(CommandContext& c, const QCommandLineOption& option)
{
    const QString text = c.value(option).trimmed();
    if (text.isEmpty()) return app::Clock::today();
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw CliError(QStringLiteral("日期应写作 yyyy-mm-dd：%1").arg(text), CliError::Usage);
    return d;
}

// Lists every shift between --from and --to. With neither option both ends are today, so only
// today's shifts appear.
void listShifts(CommandContext& c)
{
    Session& s = c.session();
    // The counter right is checked before any date option is read or the database is touched.
    s.require(admin::kCounterRight);
    Table t{{QStringLiteral("ID"), QStringLiteral("Cashier"), QStringLiteral("Opened"), QStringLiteral("Closed"), QStringLiteral("Sales"),
             QStringLiteral("SalesMoney"), QStringLiteral("Returns"), QStringLiteral("ReturnsMoney"), QStringLiteral("ExpectedCash"),
             QStringLiteral("CountedCash")},
            {}};
    // For a shift still open, the closing time and counted cash are set to a null QVariant, not a
    // zero. The table can then tell "not yet counted" from a count of nothing. Money values are
    // wrapped with QVariant::fromValue so writeTable receives the Currency type itself.
    for (const bills::ShiftReport& r : bills::counterShifts(s.db(), dateOption(c, fromOption), dateOption(c, toOption)))
        t.rows << QVariantMap{{t.columns[0], r.shiftId},
                              {t.columns[1], r.cashier},
                              {t.columns[2], r.opened},
                              {t.columns[3], r.closed.isNull() ? QVariant() : QVariant(r.closed)},
                              {t.columns[4], r.sales},
                              {t.columns[5], QVariant::fromValue(r.salesMoney)},
                              {t.columns[6], r.returns},
                              {t.columns[7], QVariant::fromValue(r.returnsMoney)},
                              {t.columns[8], QVariant::fromValue(r.expectedCash)},
                              {t.columns[9], r.closed.isNull() ? QVariant() : QVariant::fromValue(r.countedCash)}};
    // The format comes from the run's --format option through CommandContext::format.
    writeTable(c.io.out, t, c.format());
}

void showShift(CommandContext& c)
{
    Session& s = c.session();
    s.require(admin::kCounterRight);
    bool ok = false;
    // toInt with ok rejects text that is not a number, and the check below also rejects zero and
    // negatives. So "abc", "0" and "-3" are all usage errors (code 2).
    const int id = c.args[0].trimmed().toInt(&ok);
    if (!ok || id <= 0) throw CliError(QStringLiteral("班次编号应为正整数：%1").arg(c.args[0]), CliError::Usage);
    // The report is titled with the counter's own shop name when its setup has one, and otherwise
    // with the company name. The counter setup also supplies the paper width.
    const bills::CounterSetup setup = bills::CounterSetup::fromSettings(s.tdm().settings);
    const QStringList lines = bills::keptShiftReport(s.db(), id, setup.shopName.isEmpty() ? s.tdm().company.name : setup.shopName, setup.paperMm);
    // An empty report means there is no shift with that id. This is answered as refused (code 3),
    // not as a failure, and nothing is printed on out.
    if (lines.isEmpty()) throw CliError(QStringLiteral("没有编号为 %1 的班次。").arg(id), CliError::Refused);
    for (const QString& line : lines) c.say(line);
}

} // namespace

// Neither entry sets login, so both keep Command's default and log in before running. "<id>" gives
// shift exactly one positional argument, because positionalCount counts the '<' signs.
QList<Command> counterCommands()
{
    return {
        {QStringLiteral("counter"), QStringLiteral("shifts"), QString(),
         QStringLiteral("列出收银台的班次（收银员、开班和交班时间、销售和退货、应有现金和实点现金）。需要“收银台”的权限。"),
         {fromOption, toOption, formatOption()},
         listShifts},
        {QStringLiteral("counter"), QStringLiteral("shift"), QStringLiteral("<id>"),
         QStringLiteral("显示一个班次的交班报表：已交班的为交班时保存并打印的报表，未交班的为当前的班次报表。需要“收银台”的权限。"),
         {},
         showShift},
    };
}

} // namespace kv::cli
