#include "common/Workbook.h"

#include "common/XlsStream.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <freexl.h>
#include <stdexcept>

namespace kv {

namespace {

// An .xls sheet holds at most 65,536 rows and 256 columns; a damaged file claiming more is
// not read further than that.
constexpr unsigned kMaxXlsRows = 65536;
constexpr unsigned short kMaxXlsColumns = 256;

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1：不是可读取的 .xls 工作簿（%2）").arg(QFileInfo(path).fileName(), why).toStdString());
}

[[noreturn]] void locked(const QString& path)
{
    throw std::runtime_error(
        QStringLiteral("%1：工作簿有密码保护或已损坏，请在 Excel 中取消密码后再导入。").arg(QFileInfo(path).fileName()).toStdString());
}

class XlsFile {
public:
    explicit XlsFile(const QString& path) : m_path(path)
    {
        if (!xlsStreamSound(path)) fail(path, QStringLiteral("文件已损坏"));
        const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
        // An encrypted .xlsx is a compound file without a workbook stream.
        if (rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND) locked(path);
        if (rc != FREEXL_OK) fail(path, QStringLiteral("文件已损坏或不是 Excel 97-2003 格式"));
        unsigned int info = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) locked(path);
        if (freexl_get_info(m_handle, FREEXL_BIFF_DATEMODE, &info) == FREEXL_OK) m_date1904 = info == FREEXL_BIFF_DATEMODE_1904;
    }
    ~XlsFile() { if (m_handle) freexl_close(m_handle); }
    XlsFile(const XlsFile&) = delete;
    XlsFile& operator=(const XlsFile&) = delete;

    QStringList sheets() const
    {
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) fail(m_path, QStringLiteral("无法读取工作表"));
        QStringList out;
        for (unsigned short i = 0; i < count && i < 4096; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle, i, &name) != FREEXL_OK) fail(m_path, QStringLiteral("无法读取工作表"));
            out << QString::fromUtf8(name ? name : "");
        }
        return out;
    }

    WorkbookSheet read(const QString& sheetName) const
    {
        const qsizetype index = sheets().indexOf(sheetName);
        if (index < 0) fail(m_path, QStringLiteral("没有工作表“%1”").arg(sheetName));
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK)
            fail(m_path, QStringLiteral("无法读取工作表“%1”").arg(sheetName));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
            fail(m_path, QStringLiteral("无法读取工作表“%1”").arg(sheetName));
        rows = std::min(rows, kMaxXlsRows);
        columns = std::min(columns, kMaxXlsColumns);
        const QHash<std::pair<int, int>, QString> shown = xlsShownValues(m_path, sheetName);
        WorkbookSheet sheet;
        sheet.name = sheetName;
        sheet.date1904 = m_date1904;
        qsizetype width = columns;
        for (unsigned r = 0; r < rows; ++r) {
            QStringList row;
            const qsizetype limit = sheet.rows.isEmpty() ? columns : width;
            for (unsigned short c = 0; c < limit; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                    fail(m_path, QStringLiteral("工作表“%1”第 %2 行无法读取").arg(sheetName).arg(r + 1));
                row << shown.value({int(r), int(c)}, cellText(v));
            }
            while (!row.isEmpty() && row.last().trimmed().isEmpty()) row.removeLast();
            if (row.isEmpty()) continue;
            if (sheet.rows.isEmpty()) width = row.size();
            sheet.rows << row;
            sheet.rowNumbers << int(r + 1);
        }
        return sheet;
    }

private:
    static QString cellText(const FreeXL_CellValue& v)
    {
        switch (v.type) {
        case FREEXL_CELL_INT: return QString::number(v.value.int_value);
        case FREEXL_CELL_DOUBLE: {
            const double d = v.value.double_value;
            // Whole numbers without a fraction, others with the digits a double holds.
            if (std::isfinite(d) && std::fabs(d) < 1e15 && d == std::floor(d)) return QString::number(qint64(d));
            return QString::number(d, 'g', 15);
        }
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: return QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
        default: return {};
        }
    }

    QString m_path;
    const void* m_handle = nullptr;
    bool m_date1904 = false;
};

enum class Format { Xls, Xlsx, Other };

Format formatOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1：无法打开文件：%2").arg(QFileInfo(path).fileName(), f.errorString()).toStdString());
    const QByteArray head = f.read(8);
    if (head.startsWith("PK")) return Format::Xlsx;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return Format::Xls;
    return Format::Other;
}

[[noreturn]] void notAWorkbook(const QString& path)
{
    throw std::runtime_error(QStringLiteral("%1：不是 Excel 工作簿（.xls 或 .xlsx）").arg(QFileInfo(path).fileName()).toStdString());
}

} // namespace

QStringList listXlsSheets(const QString& path) { return XlsFile(path).sheets(); }

WorkbookSheet readXlsSheet(const QString& path, const QString& sheetName) { return XlsFile(path).read(sheetName); }

// A password-protected .xlsx is an encrypted compound file, so it reads as .xls and FreeXL
// refuses it; the message then says what it found.
QStringList workbookSheets(const QString& path)
{
    switch (formatOf(path)) {
    case Format::Xls: return listXlsSheets(path);
    case Format::Xlsx: return listXlsxSheets(path);
    case Format::Other: break;
    }
    notAWorkbook(path);
}

WorkbookSheet readWorkbookSheet(const QString& path, const QString& sheetName)
{
    switch (formatOf(path)) {
    case Format::Xls: return readXlsSheet(path, sheetName);
    case Format::Xlsx: return readXlsxSheet(path, sheetName);
    case Format::Other: break;
    }
    notAWorkbook(path);
}

} // namespace kv
