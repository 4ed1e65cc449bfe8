#include "common/Workbook.h"

#include "common/CompoundFile.h"
#include "common/LittleEndian.h"
#include "common/SheetNumbers.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <cstring>
#include <stdexcept>

// Excel 97-2003 workbooks (BIFF8) are read here, record by record, with every length taken
// from the file checked against the record that holds it: a damaged or hostile file is
// refused or read short, never read beyond.

namespace kv {

namespace {

using le::u16;
using le::u32;
using le::u8;

// No workbook a shop imports comes near these; a damaged file claiming more is not read.
constexpr qint64 kMaxFile = 256ll * 1024 * 1024;
constexpr int kMaxColumns = 256; // an .xls sheet has columns A to IV
constexpr qsizetype kMaxCells = 10000000;
// Rows are padded with empty cells up to their last one: the cells of a sheet, the padding
// included, stay within this many or the workbook stream's length in bytes, whichever is
// more, so that a few bytes naming a far column cannot make a sheet many times the file.
constexpr qsizetype kCellsWithoutRegard = 1000000;

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kContinue = 0x003C, kFilePass = 0x002F, kDateMode = 0x0022,
                  kFormat = 0x041E, kXf = 0x00E0, kBoundSheet = 0x0085, kSst = 0x00FC, kLabelSst = 0x00FD,
                  kLabel = 0x0204, kRString = 0x00D6, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD,
                  kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207;
constexpr quint16 kBiff8 = 0x0600;

double f64(const QByteArray& d, qint64 at)
{
    if (at < 0 || at + 8 > d.size()) return 0;
    double v;
    std::memcpy(&v, d.constData() + at, sizeof v);
    return v;
}

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1：不是可读取的 .xls 工作簿（%2）").arg(QFileInfo(path).fileName(), why).toStdString());
}

[[noreturn]] void locked(const QString& path)
{
    throw std::runtime_error(
        QStringLiteral("%1：工作簿有密码保护或已损坏，请在 Excel 中取消密码后再导入。").arg(QFileInfo(path).fileName()).toStdString());
}

[[noreturn]] void damaged(const QString& path) { fail(path, QStringLiteral("文件已损坏")); }

struct Record {
    quint16 type = 0;
    QByteArray data;
    QList<QByteArray> continues; // the CONTINUE records that follow it
};

// An RK number: 30 bits of an integer or of a double's high half, maybe divided by 100.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

// Characters of a BIFF8 string within one record: two bytes each when wide, else one
// (the low byte of each character). As many as the record holds.
QString characters(const QByteArray& rec, qint64 at, qint64 count, bool wide)
{
    const qint64 room = std::max<qint64>(0, rec.size() - at);
    if (!wide) return QString::fromLatin1(rec.constData() + std::min<qint64>(at, rec.size()), std::min(count, room));
    const qint64 n = std::min(count, room / 2);
    QString out(n, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i) out[i] = QChar(u16(rec, at + 2 * i));
    return out;
}

// A string whose length (of `lengthBytes` bytes) is at `at`, then its flag byte, then (for
// the rich and extended forms) the counts of what follows the characters.
QString biffString(const QByteArray& rec, qint64 at, int lengthBytes)
{
    const qint64 count = lengthBytes == 1 ? u8(rec, at) : u16(rec, at);
    at += lengthBytes;
    const quint8 flags = u8(rec, at++);
    if (flags & 0x08) at += 2;
    if (flags & 0x04) at += 4;
    return characters(rec, at, count, flags & 0x01);
}

// The shared strings: strings run across the SST record and its CONTINUE records; where a
// string's characters are cut by a record boundary, the next record starts with a new flag
// byte saying whether the rest is wide.
class SstReader {
public:
    explicit SstReader(const Record& r)
    {
        m_parts << r.data;
        m_parts += r.continues;
    }

    QStringList read()
    {
        QStringList out;
        const quint32 unique = u32(m_parts[0], 4);
        m_at = 8;
        while (quint32(out.size()) < unique) {
            if (!settle()) break;
            const qint64 count = take16();
            const quint8 flags = take8();
            const quint16 runs = (flags & 0x08) ? take16() : 0;
            const quint32 ext = (flags & 0x04) ? take32() : 0;
            if (m_broken) break;
            bool wide = flags & 0x01;
            QString s;
            while (s.size() < count) {
                if (m_at >= m_parts[m_part].size()) {
                    if (++m_part >= m_parts.size()) return out; // the table ends inside a string
                    m_at = 0;
                    wide = take8() & 0x01;
                }
                const QString piece = characters(m_parts[m_part], m_at, count - s.size(), wide);
                if (piece.isEmpty() && m_at < m_parts[m_part].size()) return out;
                s += piece;
                m_at += piece.size() * (wide ? 2 : 1);
            }
            skip(qint64(runs) * 4 + ext);
            out << s;
        }
        return out;
    }

private:
    // Moves to the next record when this one is used up; false at the end of the table.
    bool settle()
    {
        while (m_part < m_parts.size() && m_at >= m_parts[m_part].size()) {
            ++m_part;
            m_at = 0;
        }
        return m_part < m_parts.size();
    }
    quint8 take8()
    {
        if (!settle()) { m_broken = true; return 0; }
        return u8(m_parts[m_part], m_at++);
    }
    quint16 take16() { const quint8 lo = take8(); return quint16(lo | (take8() << 8)); }
    quint32 take32() { const quint16 lo = take16(); return quint32(lo) | (quint32(take16()) << 16); }
    void skip(qint64 n)
    {
        while (n > 0 && settle()) {
            const qint64 step = std::min(n, m_parts[m_part].size() - m_at);
            m_at += step;
            n -= step;
        }
    }

    QList<QByteArray> m_parts;
    qsizetype m_part = 0;
    qint64 m_at = 0;
    bool m_broken = false;
};

struct SheetEntry {
    QString name;
    quint32 offset = 0;
};

class XlsBook {
public:
    explicit XlsBook(const QString& path) : m_path(path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) fail(path, f.errorString());
        if (f.size() > kMaxFile) fail(path, QStringLiteral("文件过大"));
        const CompoundFile file(f.readAll());
        if (!file.valid()) fail(path, QStringLiteral("文件已损坏或不是 Excel 97-2003 格式"));
        std::optional<QByteArray> book = file.stream(QStringLiteral("Workbook"));
        if (!book) book = file.stream(QStringLiteral("Book"));
        // An encrypted .xlsx is a compound file without a workbook stream.
        if (!book) locked(path);
        m_stream = std::move(*book);
        readGlobals();
    }

    QStringList sheets() const
    {
        QStringList out;
        for (const SheetEntry& s : m_sheets) out << s.name;
        return out;
    }

    WorkbookSheet read(const QString& sheetName) const
    {
        const auto it = std::find_if(m_sheets.begin(), m_sheets.end(), [&](const SheetEntry& s) { return s.name == sheetName; });
        if (it == m_sheets.end()) fail(m_path, QStringLiteral("没有工作表“%1”").arg(sheetName));
        WorkbookSheet sheet;
        sheet.name = sheetName;
        sheet.date1904 = m_date1904;
        const QMap<int, QMap<int, QString>> cells = readCells(it->offset);
        const qsizetype budget = std::min(kMaxCells, std::max(kCellsWithoutRegard, m_stream.size()));
        qsizetype width = kMaxColumns, held = 0;
        for (auto row = cells.begin(); row != cells.end(); ++row) {
            QStringList texts;
            // Below the first row, a cell right of the first row's last column has no title
            // and is not read.
            for (auto c = row->begin(); c != row->end() && c.key() < width; ++c) {
                held += c.key() + 1 - texts.size();
                if (held > budget) fail(m_path, QStringLiteral("单元格过多"));
                while (texts.size() < c.key()) texts << QString();
                texts << c.value();
            }
            while (!texts.isEmpty() && texts.last().trimmed().isEmpty()) texts.removeLast();
            if (texts.isEmpty()) continue;
            if (sheet.rows.isEmpty()) width = texts.size();
            sheet.rows << texts;
            sheet.rowNumbers << row.key() + 1;
        }
        return sheet;
    }

private:
    // The record at `at` with its CONTINUE records; `at` moves past them. A record whose
    // length runs past the stream, or longer than BIFF8 allows, means a damaged file.
    Record next(qint64& at) const
    {
        Record r;
        r.type = u16(m_stream, at);
        r.data = recordData(at);
        while (at + 4 <= m_stream.size() && u16(m_stream, at) == kContinue) r.continues << recordData(at);
        return r;
    }
    QByteArray recordData(qint64& at) const
    {
        const quint16 len = u16(m_stream, at + 2);
        if (len > 8224 || at + 4 + len > m_stream.size()) damaged(m_path);
        const QByteArray data = m_stream.mid(at + 4, len);
        at += 4 + len;
        return data;
    }

    void readGlobals()
    {
        if (m_stream.size() < 8 || u16(m_stream, 0) != kBof) damaged(m_path);
        if (u16(m_stream, 4) != kBiff8) fail(m_path, QStringLiteral("只能读取 Excel 97-2003 格式，请在 Excel 中另存为 .xls 或 .xlsx"));
        QHash<int, QString> formatCodes;
        QList<int> styleFormats; // style (XF) index → format id
        bool globals = true;
        // Every record of the stream is walked, also past the globals: a record running past
        // the stream's end means the file was cut or damaged, wherever it lies.
        for (qint64 at = 0; at + 4 <= m_stream.size();) {
            const Record r = next(at);
            if (!globals) continue;
            switch (r.type) {
            case kFilePass: locked(m_path);
            case kDateMode: m_date1904 = u16(r.data, 0) == 1; break;
            case kFormat: formatCodes.insert(u16(r.data, 0), biffString(r.data, 2, 2)); break;
            case kXf: styleFormats << u16(r.data, 2); break;
            case kBoundSheet:
                if (r.data.size() >= 8) m_sheets << SheetEntry{biffString(r.data, 6, 1), u32(r.data, 0)};
                break;
            case kSst: m_strings = SstReader(r).read(); break;
            case kEof: globals = false; break;
            default: break;
            }
        }
        for (int format : styleFormats) m_looks << numberLook(format, formatCodes.value(format));
    }

    QString number(double v, int style) const
    {
        if (style >= 0 && style < m_looks.size())
            if (const QString shown = shownNumber(v, m_looks[style], m_date1904); !shown.isEmpty()) return shown;
        return plainNumber(v);
    }

    QMap<int, QMap<int, QString>> readCells(qint64 at) const
    {
        QMap<int, QMap<int, QString>> cells;
        if (u16(m_stream, at) != kBof) damaged(m_path);
        qsizetype count = 0;
        const auto put = [&](int row, int col, const QString& text) {
            if (col >= kMaxColumns || text.isEmpty()) return;
            if (++count > kMaxCells) fail(m_path, QStringLiteral("单元格过多"));
            cells[row][col] = text;
        };
        // The cell whose formula text comes in the next STRING record (row -1: none).
        std::pair<int, int> pendingString{-1, 0};
        next(at); // the sheet's BOF
        // A chart drawn on the sheet is a substream of its own (BOF to EOF) inside it.
        for (int depth = 0; at + 4 <= m_stream.size();) {
            const Record r = next(at);
            const QByteArray& d = r.data;
            const int row = u16(d, 0), col = u16(d, 2), style = u16(d, 4);
            if (r.type == kBof) ++depth;
            if (r.type == kEof && depth-- == 0) break;
            if (depth > 0) continue;
            switch (r.type) {
            case kLabelSst: {
                if (d.size() < 10) break;
                const quint32 index = u32(d, 6);
                if (index >= quint32(m_strings.size())) fail(m_path, QStringLiteral("第 %1 行的共享字符串无效").arg(row + 1));
                put(row, col, m_strings[index]);
                break;
            }
            case kLabel:
            case kRString: put(row, col, biffString(d, 6, 2)); break;
            case kNumber:
                if (d.size() >= 14) put(row, col, number(f64(d, 6), style));
                break;
            case kRk:
                if (d.size() >= 10) put(row, col, number(rkValue(u32(d, 6)), style));
                break;
            case kMulRk:
                for (qint64 i = 0; 4 + i * 6 + 6 <= d.size() - 2; ++i)
                    put(row, col + int(i), number(rkValue(u32(d, 4 + i * 6 + 2)), u16(d, 4 + i * 6)));
                break;
            case kBoolErr:
                if (d.size() >= 8 && u8(d, 7) == 0) put(row, col, u8(d, 6) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                break;
            case kFormula:
                // The value the formula last showed: a number, a flag, or text in the STRING
                // record that follows; nothing for an error.
                pendingString = {-1, 0};
                if (d.size() < 14) break;
                if (u16(d, 12) != 0xFFFF) put(row, col, number(f64(d, 6), style));
                else if (u8(d, 6) == 0) pendingString = {row, col};
                else if (u8(d, 6) == 1) put(row, col, u8(d, 8) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                break;
            case kString:
                if (pendingString.first >= 0) put(pendingString.first, pendingString.second, biffString(d, 0, 2));
                pendingString = {-1, 0};
                break;
            default: break;
            }
        }
        return cells;
    }

    QString m_path;
    QByteArray m_stream;
    bool m_date1904 = false;
    QList<SheetEntry> m_sheets;
    QStringList m_strings;
    QList<NumberLook> m_looks;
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

QStringList listXlsSheets(const QString& path) { return XlsBook(path).sheets(); }

WorkbookSheet readXlsSheet(const QString& path, const QString& sheetName) { return XlsBook(path).read(sheetName); }

// A password-protected .xlsx is an encrypted compound file, so it reads as .xls and is
// refused there; the message then says what it found.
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
