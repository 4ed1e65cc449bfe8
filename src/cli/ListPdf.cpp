/*
 * Supplies the `--out` option shared by every report that prints through a list template, and the
 * step those commands end with. That step checks the file name and refuses an empty data set
 * before opening the session. It then hands the rows to reports::writeListPdf and turns its
 * ReportError into a CliError.
 */
#include "cli/ListPdf.h"

#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/Session.h"
#include "reports/ReportError.h"
#include "reports/ListPrint.h"
#include "session/Tdm.h"

namespace kv::cli {

// A function-local static, so every command that lists this option shares one object, built on
// first use.
const QCommandLineOption& pdfOutOption()
{
    static const QCommandLineOption option(QStringLiteral("out"), QStringLiteral("打印到 .pdf 文件（报表模板），而不是输出到屏幕。"),
                                           QStringLiteral("file"));
    return option;
}

void writeListPdf(CommandContext& c, TBillType form, const reports::DataSet& rows, const reports::ReportPeriod& period)
{
    const QString out = c.value(pdfOutOption());
    // The suffix is compared ignoring case, so "x.PDF" passes; any other ending is refused before
    // the session is opened.
    if (!out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        throw CliError(QStringLiteral("输出文件只能是 .pdf：%1").arg(out), CliError::Usage);
    // Refused only after the name is checked, so a bad name is reported even when there are no
    // rows.
    if (rows.rowCount() == 0) throw CliError(QStringLiteral("没有数据可打印。"), CliError::Refused);
    Session& s = c.session();
    try {
        reports::writeListPdf(s.tdm(), form, rows, period, out);
    } catch (const reports::ReportError& e) {
        throw CliError(QStringLiteral("打印出错：") + e.message());
    }
    c.say(out);
}

} // namespace kv::cli
