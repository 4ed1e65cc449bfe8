#include "reports/DataExport.h"

#include "reports/ReportError.h"
#include "reports/ReportValue.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <xlsxwriter.h>

namespace kv::reports {

QString columnTitle(const DataSet::Column& c)
{
    return c.caption.isEmpty() ? c.name : c.caption;
}

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ReportError(QStringLiteral("无法写入文件“%1”：%2").arg(path, f.errorString()));
}

QString csvField(const QVariant& v)
{
    QString s = displayText(v);
    // A text that a spreadsheet would run as a formula is kept as text.
    if (v.metaType().id() == QMetaType::QString && !s.isEmpty()
        && (s[0] == QLatin1Char('=') || s[0] == QLatin1Char('+') || s[0] == QLatin1Char('@')
            || (s[0] == QLatin1Char('-') && !Currency::parse(s))))
        s.prepend(QLatin1Char('\''));
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'))
        || s.startsWith(QLatin1Char(' ')) || s.endsWith(QLatin1Char(' ')))
        s = QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return s;
}

class Workbook {
public:
    explicit Workbook(const QString& path) : m_path(path), m_wb(workbook_new(path.toUtf8().constData()))
    {
        if (!m_wb) throw ReportError(QStringLiteral("无法创建 Excel 文件“%1”。").arg(path));
        m_bold = workbook_add_format(m_wb);
        format_set_bold(m_bold);
        m_date = workbook_add_format(m_wb);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_dateTime = workbook_add_format(m_wb);
        format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm:ss");
    }
    ~Workbook()
    {
        if (m_wb) workbook_close(m_wb);
    }

    lxw_worksheet* sheet(const QString& name) { return workbook_add_worksheet(m_wb, name.toUtf8().constData()); }

    void write(lxw_worksheet* ws, int row, int col, const QVariant& v)
    {
        if (!v.isValid() || v.isNull()) return;
        if (isNumber(v)) {
            worksheet_write_number(ws, row, col, v.value<Currency>().toDouble(), nullptr);
        } else if (v.metaType().id() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            lxw_datetime d{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(), double(dt.time().second())};
            worksheet_write_datetime(ws, row, col, &d, dt.time() == QTime(0, 0) ? m_date : m_dateTime);
        } else {
            worksheet_write_string(ws, row, col, displayText(v).toUtf8().constData(), nullptr);
        }
    }
    void heading(lxw_worksheet* ws, int row, int col, const QString& text)
    {
        worksheet_write_string(ws, row, col, text.toUtf8().constData(), m_bold);
    }

    void close()
    {
        const lxw_error err = workbook_close(m_wb);
        m_wb = nullptr;
        if (err != LXW_NO_ERROR)
            throw ReportError(QStringLiteral("无法写入 Excel 文件“%1”：%2").arg(m_path, QString::fromUtf8(lxw_strerror(err))));
    }

private:
    QString m_path;
    lxw_workbook* m_wb;
    lxw_format* m_bold = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
};

} // namespace

void exportXlsx(const ReportData& data, const QString& path)
{
    Workbook wb(path);
    const DataSet& rows = data.detail;
    lxw_worksheet* ws = wb.sheet(QStringLiteral("明细"));
    for (int c = 0; c < rows.columnCount(); ++c) {
        wb.heading(ws, 0, c, columnTitle(rows.column(c)));
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 14, nullptr);
    }
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c) wb.write(ws, r + 1, c, rows.value(r, c));

    const DataSet& m = data.master;
    if (!data.sameRows && data.masterRow >= 0 && data.masterRow < m.rowCount()) {
        lxw_worksheet* ms = wb.sheet(QStringLiteral("单据"));
        worksheet_set_column(ms, 0, 0, 16, nullptr);
        worksheet_set_column(ms, 1, 1, 30, nullptr);
        for (int c = 0; c < m.columnCount(); ++c) {
            wb.heading(ms, c, 0, columnTitle(m.column(c)));
            wb.write(ms, c, 1, m.value(data.masterRow, c));
        }
    }
    wb.close();
}

void exportCsv(const DataSet& rows, const QString& path)
{
    QString out;
    QStringList line;
    for (const DataSet::Column& c : rows.columns()) line << csvField(columnTitle(c));
    out += line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (int r = 0; r < rows.rowCount(); ++r) {
        line.clear();
        for (int c = 0; c < rows.columnCount(); ++c) line << csvField(rows.value(r, c));
        out += line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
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
            h += (isNumber(v) ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) + displayText(v).toHtmlEscaped() + QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body>\n</html>\n");
    writeFile(path, h.toUtf8());
}

} // namespace kv::reports
