/*
 * Writes a Qt item model to an .xlsx workbook with libxlsxwriter. ExportGridToExcel checks the
 * request and settles the target name and a random temporary name beside it. writeWorkbook then
 * fills that file with a bold header row and one row per model row, and SheetWriter writes each
 * cell by its variant type. The temporary file is renamed over the target only if the workbook
 * closed without error; otherwise it is deleted.
 */
#include "common/SpreadsheetExport.h"

#include "common/Currency.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace kv {

namespace {

constexpr qsizetype kMaxCellBytes = 32767;   // the longest text a cell holds

// Deleter, so that an early return still closes the workbook handle; the partial file this leaves
// is removed by the caller.
struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const { workbook_close(wb); }
};

// Excel number format for a FloatSet display format: "0.00" → "0.00", "#,##0.00" → "#,##0.00",
// "0." → "0".
QByteArray moneyNumberFormat(const QString& displayFormat)
{
    // Only the number of decimals and the presence of a comma carry over; every other symbol of
    // the display format is dropped.
    const int decimals = decimalsOfFormat(displayFormat);
    QByteArray f = displayFormat.contains(QLatin1Char(',')) ? "#,##0" : "0";
    if (decimals > 0) f += '.' + QByteArray(decimals, '0');
    return f;
}

QByteArray cellText(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > kMaxCellBytes) {
        qsizetype n = kMaxCellBytes;
        while (n > 0 && (quint8(utf8[n]) & 0xC0) == 0x80) --n;   // do not split a character
        utf8.truncate(n);
    }
    return utf8;
}

class SheetWriter {
public:
    SheetWriter(lxw_workbook* wb, lxw_worksheet* ws, const QString& moneyFormat) : m_ws(ws)
    {
        m_bold = workbook_add_format(wb);
        format_set_bold(m_bold);
        m_money = workbook_add_format(wb);
        format_set_num_format(m_money, moneyNumberFormat(moneyFormat).constData());
        m_date = workbook_add_format(wb);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_dateTime = workbook_add_format(wb);
        format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm:ss");
    }

    lxw_error title(lxw_row_t row, lxw_col_t col, const QString& text)
    {
        return worksheet_write_string(m_ws, row, col, cellText(text).constData(), m_bold);
    }

    lxw_error value(lxw_row_t row, lxw_col_t col, const QVariant& v)
    {
        if (v.isNull()) return LXW_NO_ERROR;
        const int type = v.metaType().id();
        // Currency's type id is not a compile-time constant and cannot be a case label, so it is
        // tested before the switch.
        if (type == qMetaTypeId<Currency>())
            return worksheet_write_number(m_ws, row, col, v.value<Currency>().toDouble(), m_money);
        switch (type) {
        case QMetaType::Bool:
            return worksheet_write_boolean(m_ws, row, col, v.toBool(), nullptr);
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        case QMetaType::Double: case QMetaType::Float: {
            const double d = v.toDouble();
            // NaN and infinities have no cell form and leave the cell empty.
            return std::isfinite(d) ? worksheet_write_number(m_ws, row, col, d, nullptr) : LXW_NO_ERROR;
        }
        case QMetaType::QDate:
            return date(row, col, QDateTime(v.toDate(), QTime(0, 0)), v);
        case QMetaType::QDateTime:
            return date(row, col, v.toDateTime(), v);
        default:
            return worksheet_write_string(m_ws, row, col, cellText(v.toString()).constData(), nullptr);
        }
    }

private:
    lxw_error date(lxw_row_t row, lxw_col_t col, const QDateTime& dt, const QVariant& v)
    {
        const QDate d = dt.date();
        // Excel's dates begin in 1900; anything else stays readable as text.
        if (!d.isValid() || d.year() < 1900 || d.year() > 9999)
            return worksheet_write_string(m_ws, row, col, cellText(v.toString()).constData(), nullptr);
        const QTime t = dt.time();
        // Milliseconds become a fraction of the second: 12:30:05.250 is written as 5.25 seconds.
        lxw_datetime x{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
        // A midnight time picks the date-only format, so a QDate and a date-time at 00:00 look the
        // same.
        return worksheet_write_datetime(m_ws, row, col, &x, t == QTime(0, 0) ? m_date : m_dateTime);
    }

    lxw_worksheet* m_ws;
    lxw_format* m_bold;
    lxw_format* m_money;
    lxw_format* m_date;
    lxw_format* m_dateTime;
};

bool writeWorkbook(const QAbstractItemModel& model, const QList<int>& columns, const QString& path,
                   const QString& moneyFormat)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    // In this mode libxlsxwriter cannot go back to an earlier row, so the loops below write
    // strictly row by row, left to right.
    options.constant_memory = LXW_TRUE;   // rows go straight to disk: large grids stay small in memory
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new_opt(file.constData(), &options));
    if (!wb) return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), nullptr);
    if (!ws) return false;
    SheetWriter sheet(wb.get(), ws, moneyFormat);

    for (int c = 0; c < columns.size(); ++c)
        if (sheet.title(0, lxw_col_t(c), model.headerData(columns[c], Qt::Horizontal, Qt::DisplayRole).toString()))
            return false;
    // Model row r lands on sheet row r + 1, below the header. Sheet column c holds model column
    // columns[c], and any nonzero lxw_error aborts the export.
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < columns.size(); ++c)
            if (sheet.value(lxw_row_t(r + 1), lxw_col_t(c), model.data(model.index(r, columns[c]), Qt::EditRole)))
                return false;
    // The handle is released first so the deleter does not close it a second time. The close
    // result is checked because the file is only completed here.
    return workbook_close(wb.release()) == LXW_NO_ERROR;
}

} // namespace

QString exportFileName(const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) return fileName;
    if (fileName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) return fileName + QLatin1Char('x');
    return fileName + QStringLiteral(".xlsx");
}

bool ExportGridToExcel(const QAbstractItemModel& model, const QList<int>& columns, const QString& fileName,
                       const QString& moneyFormat)
{
    // The header takes one row, so the model may have at most LXW_ROW_MAX - 1 rows.
    if (fileName.trimmed().isEmpty() || columns.isEmpty() || columns.size() > LXW_COL_MAX
        || model.rowCount() >= LXW_ROW_MAX)
        return false;
    for (int c : columns)
        if (c < 0 || c >= model.columnCount()) return false;
    const QString target = exportFileName(fileName);
    if (target != fileName && QFileInfo::exists(target)) return false;

    // Written under a fresh name beside the target and moved over it only when complete, so a
    // failure leaves any earlier file whole.
    const QString temp = target + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    if (QFileInfo::exists(temp)) return false;
    bool ok = writeWorkbook(model, columns, temp, moneyFormat);
    if (ok) {
        std::error_code ec;
        // std::filesystem::rename replaces an existing target file. This overload reports failure
        // through ec and does not throw.
        std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(target).toStdString(), ec);
        ok = !ec;
    }
    if (!ok) QFile::remove(temp);
    return ok;
}

} // namespace kv
