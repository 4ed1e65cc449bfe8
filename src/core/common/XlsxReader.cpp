/*
 * Reads .xlsx workbooks into rows of cell texts, using libzip and a streaming XML reader. Each
 * public function opens its own ZipArchive, whose read() counts every inflated byte against one
 * total, so the workbook, its relationships, the shared strings, the styles and the sheet part all
 * share one limit. sheetEntries maps sheet names to their parts through the workbook's
 * relationships. readSheet then loads the shared strings and cell-style number looks, and walks
 * the sheet XML cell by cell, turning shared-string indices, flags and styled numbers into text.
 * Rows keep only nonblank cells within the first kept row's width, and each keeps its 1-based
 * sheet row number alongside.
 */
#include "common/XlsxReader.h"

#include "common/SheetNumbers.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <stdexcept>
#include <zip.h>

namespace kv {

namespace {

// What one worksheet may hold: more than a shop's lists ever need, far less than would
// exhaust the memory of the computer reading it.
constexpr int kMaxColumn = 16384;
// More kept rows than this makes readSheet fail; the same cap bounds the shared strings and
// styles.
constexpr qsizetype kMaxRows = 1000000;
constexpr qsizetype kMaxCells = 10000000;
// A row is padded with empty cells up to its last one: the cells held, the padding
// included, stay within this many or the sheet's own length in bytes, whichever is more,
// so a few bytes naming a far column cannot make a sheet many times the file's size.
constexpr qsizetype kCellsWithoutRegard = 1000000;

// For example, a 300,000-byte sheet gets 1,000,000 cells, a 3,000,000-byte sheet gets 3,000,000,
// and a 50,000,000-byte sheet is capped at 10,000,000.
qsizetype cellBudget(qsizetype bytes) { return std::min(kMaxCells, std::max(kCellsWithoutRegard, bytes)); }

[[noreturn]] void fail(const QString& path, const QString& why)
{
    // The message names the path exactly as given.
    throw std::runtime_error(QStringLiteral("%1：不是可读取的 .xlsx 工作簿（%2）").arg(path, why).toStdString());
}

class ZipArchive {
public:
    explicit ZipArchive(const QString& path) : m_path(path)
    {
        int error = 0;
        // libzip's error code is not used; any failure to open throws.
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!m_zip) fail(path, QStringLiteral("无法打开压缩包"));
    }
    // zip_discard closes the archive without writing anything back.
    ~ZipArchive() { if (m_zip) zip_discard(m_zip); }
    // Copying is refused, because two copies would discard the same handle twice.
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool has(const QString& name) const { return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0; }

    // Reads an entry as it inflates, never trusting the sizes the archive declares: a few
    // kilobytes can claim or inflate to gigabytes. The whole read of one workbook is held
    // to kMaxTotal bytes, and a large entry to kMaxRatio times its compressed size.
    QByteArray read(const QString& name) const
    {
        zip_stat_t st;
        // A missing entry fails here, before any read.
        if (zip_stat(m_zip, name.toUtf8().constData(), 0, &st) != 0) fail(m_path, QStringLiteral("缺少 %1").arg(name));
        zip_file_t* f = zip_fopen(m_zip, name.toUtf8().constData(), 0);
        if (!f) fail(m_path, QStringLiteral("无法读取 %1").arg(name));
        // When the compressed size is unknown, the ratio is measured against one byte.
        const quint64 compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        QByteArray data;
        char chunk[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(f, chunk, sizeof chunk);
            if (n < 0) {
                zip_fclose(f);
                fail(m_path, QStringLiteral("无法读取 %1").arg(name));
            }
            if (n == 0) break;
            // m_total is mutable so the const read() can count across every entry read through
            // this archive.
            m_total += quint64(n);
            const quint64 size = quint64(data.size()) + quint64(n);
            // The ratio check applies only once an entry passes 1 MiB. For example, a 2,048-byte
            // entry may inflate to 900 KB, but at 2 MiB it exceeds 200 * 2048 = 409,600 bytes and
            // fails.
            if (m_total > kMaxTotal || (size > kRatioFrom && size > kMaxRatio * std::max<quint64>(compressed, 1))) {
                zip_fclose(f);
                fail(m_path, QStringLiteral("%1 过大").arg(name));
            }
            // Appending after the check keeps the data within both limits.
            data.append(chunk, qsizetype(n));
        }
        zip_fclose(f);
        return data;
    }

    // The total limit applies per ZipArchive object, so each public call starts from zero.
    static constexpr quint64 kMaxTotal = 128ull * 1024 * 1024;
    static constexpr quint64 kRatioFrom = 1024 * 1024;
    static constexpr quint64 kMaxRatio = 200;

private:
    QString m_path;
    zip_t* m_zip = nullptr;
    mutable quint64 m_total = 0;
};

QStringList sharedStrings(const ZipArchive& zip, const QString& path)
{
    QStringList out;
    // Without a shared-strings part the list is empty, and any shared-string cell in the sheet
    // then fails its index check.
    if (!zip.has(QStringLiteral("xl/sharedStrings.xml"))) return out;
    QXmlStreamReader x(zip.read(QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inSi = false, inRuby = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // Each si starts a new text; every t outside phonetic runs is appended, so rich-text
            // runs join into one string.
            if (x.name() == QLatin1String("si")) { inSi = true; current.clear(); }
            else if (x.name() == QLatin1String("rPh")) inRuby = true; // phonetic hints are not the text
            else if (x.name() == QLatin1String("t") && inSi && !inRuby) current += x.readElementText();
        } else if (x.isEndElement()) {
            // One entry per si, in document order, so a cell's index matches the list position.
            if (x.name() == QLatin1String("si")) {
                if (out.size() >= kMaxCells) fail(path, QStringLiteral("共享字符串过多"));
                out << current;
                inSi = false;
            }
            else if (x.name() == QLatin1String("rPh")) inRuby = false;
        }
    }
    return out;
}

struct SheetEntry {
    QString name;
    QString path; // in the archive
};

// The worksheets in the workbook's order, each with the part that holds it; and whether
// the workbook counts its dates from 1904.
QList<SheetEntry> sheetEntries(const ZipArchive& zip, const QString& path, bool* date1904)
{
    QList<std::pair<QString, QString>> named; // name, relationship id
    QXmlStreamReader wb(zip.read(QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd()) {
        wb.readNext();
        if (!wb.isStartElement()) continue;
        // Only "1" or "true" count as the 1904 system. With a null pointer the setting is not
        // read.
        if (wb.name() == QLatin1String("workbookPr") && date1904) {
            const auto v = wb.attributes().value(QLatin1String("date1904"));
            *date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (wb.name() == QLatin1String("sheet")) {
            QString rid;
            // The relationship id is matched by local name, whatever the prefix.
            for (const auto& a : wb.attributes())
                if (a.name() == QLatin1String("id")) rid = a.value().toString();
            named.append({wb.attributes().value(QLatin1String("name")).toString(), rid});
        }
    }
    // Malformed workbook XML fails the whole read.
    if (wb.hasError()) fail(path, wb.errorString());
    QHash<QString, QString> targets;
    if (zip.has(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader rels(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!rels.atEnd()) {
            rels.readNext();
            if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")) {
                QString target = rels.attributes().value(QLatin1String("Target")).toString();
                // A leading '/' makes a target absolute within the archive; otherwise it is
                // relative to xl/. Both "worksheets/sheet2.xml" and "/xl/worksheets/sheet2.xml"
                // become "xl/worksheets/sheet2.xml".
                target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
                targets.insert(rels.attributes().value(QLatin1String("Id")).toString(), target);
            }
        }
    }
    QList<SheetEntry> out;
    for (int i = 0; i < named.size(); ++i)
        out << SheetEntry{named[i].first, targets.value(named[i].second, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1))};
    // A workbook naming no sheet still yields one unnamed entry for sheet1.xml, so entries.first()
    // always has an entry.
    if (out.isEmpty()) out << SheetEntry{QString(), QStringLiteral("xl/worksheets/sheet1.xml")};
    return out;
}

QList<NumberLook> numberLooks(const ZipArchive& zip)
{
    QList<NumberLook> out;
    if (!zip.has(QStringLiteral("xl/styles.xml"))) return out;
    QHash<int, QString> codes;
    QXmlStreamReader x(zip.read(QStringLiteral("xl/styles.xml")));
    bool inXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("numFmt")) {
                // Only custom formats are listed here; a built-in id finds no code and is passed
                // to numberLook with an empty one.
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), x.attributes().value(QLatin1String("formatCode")).toString());
            } else if (x.name() == QLatin1String("cellXfs")) {
                // Only xf elements inside cellXfs are taken, so a look's position in the list
                // equals the s attribute of the cells that use it.
                inXfs = true;
            } else if (inXfs && x.name() == QLatin1String("xf")) {
                if (out.size() >= kMaxCells) break;
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                out << numberLook(id, codes.value(id));
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            inXfs = false;
        }
    }
    return out;
}

// A number cell as its style shows it; otherwise as written.
QString shownCell(const QString& value, const NumberLook& look, bool date1904)
{
    // Text that does not parse as a number is kept as written, and so is a number its look does
    // not change.
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok) return value;
    const QString shown = shownNumber(v, look, date1904);
    return shown.isEmpty() ? value : shown;
}

// "AB12" → 27 (0-based column 27); -1 when the reference has no letters, -2 when it has
// more than the three a worksheet's columns (A to XFD) take.
int columnOf(QStringView ref)
{
    // Reading stops at the first character outside 'A' to 'Z'. "AB12" gives 1 * 26 + 2 = 28, so
    // column 27; "XFD" gives 16384, so column 16383, the last one kMaxColumn allows.
    int col = 0, letters = 0;
    for (QChar c : ref) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) break;
        if (++letters > 3) return -2;
        col = col * 26 + (c.unicode() - 'A' + 1);
    }
    return letters ? col - 1 : -1;
}

} // namespace

namespace {

XlsxSheet readSheet(const ZipArchive& zip, const QString& path, const SheetEntry& entry, bool date1904)
{
    XlsxSheet sheet;
    sheet.name = entry.name;
    sheet.date1904 = date1904;
    // Shared strings and styles are read again for every sheet read, and they count toward the
    // archive's byte total.
    const QStringList strings = sharedStrings(zip, path);
    const QList<NumberLook> looks = numberLooks(zip);

    const QByteArray xml = zip.read(entry.path);
    // The budget follows the size of this sheet's XML alone.
    const qsizetype budget = cellBudget(xml.size());
    QXmlStreamReader x(xml);
    int style = 0;
    QStringList row;
    int rowNumber = 0, col = 0;
    qsizetype width = 0, cells = 0;
    QString type, value;
    bool inCell = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("row")) {
                row.clear();
                col = 0;
                const int r = x.attributes().value(QLatin1String("r")).toInt();
                // A row without a usable r attribute takes the previous row's number plus one.
                rowNumber = r > 0 ? r : rowNumber + 1;
            } else if (x.name() == QLatin1String("c")) {
                inCell = true;
                type = x.attributes().value(QLatin1String("t")).toString();
                // A cell without s gets style 0, which is never reformatted below.
                style = x.attributes().value(QLatin1String("s")).toInt();
                // A cell without a reference gets -1 and keeps the column that follows the
                // previous cell.
                const int c = columnOf(x.attributes().value(QLatin1String("r")));
                if (c == -2 || c >= kMaxColumn) fail(path, QStringLiteral("列号无效"));
                if (c >= 0) col = c;
                value.clear();
            } else if (inCell && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
                // Both a value and inline-string text are gathered, and several t runs are joined.
                value += x.readElementText();
            }
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("c")) {
                inCell = false;
                QString text = value;
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int i = value.toInt(&ok);
                    // A shared-string index that does not parse, or lies outside the list, fails
                    // the read with the row's number.
                    if (!ok || i < 0 || i >= strings.size()) fail(path, QStringLiteral("第 %1 行的共享字符串无效").arg(rowNumber));
                    text = strings[i];
                } else if (type == QLatin1String("b")) {
                    text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if ((type.isEmpty() || type == QLatin1String("n")) && style > 0 && style < looks.size()) {
                    text = shownCell(value, looks[style], date1904);
                }
                // This check repeats because cells without a reference advance col by one each,
                // past any reference check.
                if (col >= kMaxColumn) fail(path, QStringLiteral("列号无效"));
                // Below the first row, a cell right of the first row's last column has no
                // title and is not read; nor is an empty cell (it would only pad the row).
                const bool beyondTitles = !sheet.rows.isEmpty() && col >= width;
                if (!beyondTitles && !text.isEmpty()) {
                    // Padding counts toward the budget. For example, a cell at column 5 of an
                    // empty row adds 6 cells.
                    if (cells + (col - row.size()) + 1 > budget) fail(path, QStringLiteral("单元格过多"));
                    cells += std::max<qsizetype>(col - row.size(), 0) + 1;
                    while (row.size() < col) row << QString();
                    if (row.size() == col) row << text; else row[col] = text;
                }
                // The next cell without a reference takes the following column.
                ++col;
            } else if (x.name() == QLatin1String("row")) {
                while (!row.isEmpty() && row.last().trimmed().isEmpty()) row.removeLast();
                if (!row.isEmpty()) {
                    if (sheet.rows.size() >= kMaxRows) fail(path, QStringLiteral("行数过多"));
                    if (sheet.rows.isEmpty()) width = row.size();
                    sheet.rows << row;
                    sheet.rowNumbers << rowNumber;
                }
            }
        }
    }
    // Malformed sheet XML fails the read, and the rows gathered so far are discarded.
    if (x.hasError()) fail(path, x.errorString());
    return sheet;
}

} // namespace

XlsxSheet readFirstXlsxSheet(const QString& path)
{
    ZipArchive zip(path);
    bool date1904 = false;
    const QList<SheetEntry> entries = sheetEntries(zip, path, &date1904);
    // The first entry in workbook order; sheetEntries never returns an empty list.
    return readSheet(zip, path, entries.first(), date1904);
}

QStringList listXlsxSheets(const QString& path)
{
    ZipArchive zip(path);
    QStringList names;
    // The 1904 setting is not needed for names, so none is read.
    for (const SheetEntry& e : sheetEntries(zip, path, nullptr)) names << e.name;
    return names;
}

XlsxSheet readXlsxSheet(const QString& path, const QString& sheetName)
{
    ZipArchive zip(path);
    bool date1904 = false;
    // The first sheet whose name matches exactly, case included, is read.
    for (const SheetEntry& e : sheetEntries(zip, path, &date1904))
        if (e.name == sheetName) return readSheet(zip, path, e, date1904);
    fail(path, QStringLiteral("没有工作表“%1”").arg(sheetName));
}

} // namespace kv
