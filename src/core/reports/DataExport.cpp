/*
 * Writes report data to files in three formats. Excel: the detail rows through a DataSetModel.
 * CSV: any data set. HTML: a page with the master row as a label/value table followed by the
 * detail table. The CSV and HTML files are written through writeFile; these writers and the Excel
 * export report failure by throwing ReportError.
 */
#include "reports/DataExport.h"

#include "common/TextHelpers.h"

#include "common/SpreadsheetExport.h"
#include "reports/DataSetModel.h"
#include "reports/ReportError.h"
#include "reports/ReportValue.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace kv::reports {

QString columnTitle(const DataSet::Column& c)
{
    // Falls back to the column's name when it has no caption.
    return c.caption.isEmpty() ? c.name : c.caption;
}

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ReportError(QStringLiteral("无法写入文件“%1”：%2").arg(path, f.errorString()));
}

QString csvField(const QVariant& v)
{
    // Only text values go through formulaSafeText; numbers and dates keep their display text.
    QString s = displayText(v);
    // A text that a spreadsheet would run as a formula is kept as text.
    if (v.metaType().id() == QMetaType::QString) s = formulaSafeText(s);
    // A field with a comma, quote or line break, or with a leading or trailing space, is wrapped
    // in quotes, and inner quotes are doubled: a"b → "a""b".
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'))
        || s.startsWith(QLatin1Char(' ')) || s.endsWith(QLatin1Char(' ')))
        s = QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return s;
}

} // namespace

void exportXlsx(const ReportData& data, const QString& path)
{
    // Only the detail rows are exported, with every column in its model order. Money cells use the
    // MoneySet named format, or "0.00" when the data has none.
    const DataSetModel model(data.detail);
    QList<int> columns;
    for (int c = 0; c < model.columnCount(); ++c) columns << c;
    if (!ExportGridToExcel(model, columns, path, data.namedFormats.value(QStringLiteral("MoneySet"), QStringLiteral("0.00"))))
        throw ReportError(QStringLiteral("无法写入 Excel 文件“%1”。").arg(path));
}

void exportCsv(const DataSet& rows, const QString& path)
{
    QString out;
    QStringList line;
    // Titles are text, so they pass through formulaSafeText as well. Every line, the last one
    // included, ends with CRLF.
    for (const DataSet::Column& c : rows.columns()) line << csvField(columnTitle(c));
    out += line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (int r = 0; r < rows.rowCount(); ++r) {
        line.clear();
        for (int c = 0; c < rows.columnCount(); ++c) line << csvField(rows.value(r, c));
        out += line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // Prefixed with the UTF-8 byte order mark.
    writeFile(path, QByteArray("\xEF\xBB\xBF") + out.toUtf8());
}

void exportHtml(const ReportData& data, const QString& title, const QString& path)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n").arg(title.toHtmlEscaped());
    h += QStringLiteral("<style>body{font-family:'Noto Sans CJK SC',sans-serif;font-size:14px}"
                        "table{border-collapse:collapse;margin:8px 0}th,td{border:1px solid #888;padding:3px 8px}"
                        "th{background:#eee}td.n{text-align:right}</style>\n</head>\n<body>\n");
    h += QStringLiteral("<h2>%1</h2>\n").arg(title.toHtmlEscaped());
    const DataSet& m = data.master;
    // The master table is written only when master and detail are different row sets and masterRow
    // lies inside the master data. It has one row per master column.
    if (!data.sameRows && data.masterRow >= 0 && data.masterRow < m.rowCount()) {
        h += QStringLiteral("<table class=\"master\">\n");
        for (int c = 0; c < m.columnCount(); ++c)
            h += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n")
                     .arg(columnTitle(m.column(c)).toHtmlEscaped(), displayText(m.value(data.masterRow, c)).toHtmlEscaped());
        h += QStringLiteral("</table>\n");
    }
    const DataSet& rows = data.detail;
    h += QStringLiteral("<table class=\"rows\">\n<tr>");
    for (const DataSet::Column& c : rows.columns()) h += QStringLiteral("<th>%1</th>").arg(columnTitle(c).toHtmlEscaped());
    h += QStringLiteral("</tr>\n");
    for (int r = 0; r < rows.rowCount(); ++r) {
        h += QStringLiteral("<tr>");
        for (int c = 0; c < rows.columnCount(); ++c) {
            const QVariant v = rows.value(r, c);
            // Numeric cells get class n, which the style sheet right-aligns; every value is
            // HTML-escaped.
            h += (isNumber(v) ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) + displayText(v).toHtmlEscaped() + QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body>\n</html>\n");
    writeFile(path, h.toUtf8());
}

} // namespace kv::reports
