/*
 * Reads an .xls file's compound-file container directly, to check or mine its BIFF8 workbook
 * stream. CompoundFile::stream parses the header, allocation tables and directory on each call and
 * returns one named stream: empty when its chain ends short, absent when there is no such entry.
 * xlsStreamSound walks that stream's record headers to check every length. xlsShownValues first
 * scans the globals for the sheet's offset, its all-zero number formats and the order of its XF
 * records, then walks the sheet's records for formula results and zero-padded numbers. A read past
 * a buffer's end gives zeros or a shorter result.
 */
#include "common/XlsStream.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <optional>

namespace kv {

namespace {

// Chain walks stop at any value from kEndOfChain - 2 upward, since such values name no sector.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
// No workbook a shop imports comes near this; a damaged file claiming more is not read.
constexpr qint64 kMaxFile = 256ll * 1024 * 1024;

// Both readers give 0 past the end of the buffer, so a short record reads as zeros instead of
// beyond its bytes.
quint16 u16(const QByteArray& d, qint64 at) { return at + 2 <= d.size() ? qFromLittleEndian<quint16>(d.constData() + at) : 0; }
quint32 u32(const QByteArray& d, qint64 at) { return at + 4 <= d.size() ? qFromLittleEndian<quint32>(d.constData() + at) : 0; }

// The streams of a compound file, read through its allocation tables with every index
// checked and every chain bounded by the number of sectors.
class CompoundFile {
public:
    // Only stores the bytes; all parsing happens inside each stream() call.
    explicit CompoundFile(QByteArray data) : m_d(std::move(data)) {}

    std::optional<QByteArray> stream(const QString& name) const
    {
        // The file needs at least one 512-byte header that starts with the compound-file
        // signature.
        if (m_d.size() < 512 || !m_d.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return std::nullopt;
        // A sector shift of 9 gives 512-byte sectors and 12 gives 4096; any other value is
        // refused. m_sector is set from it here, and sector(), chain() and sectorCount() depend on
        // it, so they are valid only after this line.
        const int shift = u16(m_d, 0x1E);
        if (shift != 9 && shift != 12) return std::nullopt;
        m_sector = 1 << shift;
        // The allocation table: its first 109 sectors are named in the header, the rest in
        // a chain of further sectors of names.
        QList<quint32> fatSectors;
        // The header holds 109 allocation-sector numbers from 0x4C; 0x4C + 109 * 4 = 0x200, the
        // end of a 512-byte header.
        for (int i = 0; i < 109; ++i) fatSectors << u32(m_d, 0x4C + 4 * i);
        // Each further sector of names holds m_sector / 4 - 1 of them (127 for 512-byte sectors),
        // with the next such sector's number in its last four bytes. The guard stops a looping
        // chain after as many steps as the file has sectors.
        quint32 difat = u32(m_d, 0x44);
        for (int guard = 0; difat < kEndOfChain - 2 && guard < sectorCount(); ++guard) {
            const QByteArray s = sector(difat);
            if (s.isEmpty()) break;
            for (int i = 0; i + 4 < m_sector; i += 4) fatSectors << u32(s, i);
            difat = u32(s, m_sector - 4);
        }
        // Only the header's declared count of allocation sectors is used, and never more than were
        // collected. A sector lying past the file's end adds nothing.
        const quint32 fatCount = u32(m_d, 0x2C);
        for (quint32 i = 0; i < fatCount && i < quint32(fatSectors.size()); ++i) m_fat += sector(fatSectors[i]);
        // A size of -1 follows the directory's chain to its end.
        const QByteArray dir = chain(u32(m_d, 0x30), m_fat, -1);
        // Directory entries are 128 bytes each; a trailing partial entry is ignored.
        for (qint64 at = 0; at + 128 <= dir.size(); at += 128) {
            // The name's length at +64 is in bytes and includes the terminating null, capped at
            // the 64-byte name field. For example, "Workbook" has 18 bytes, which gives 18 / 2 - 1
            // = 8 characters.
            const int nameBytes = std::min<int>(u16(dir, at + 64), 64);
            const QString entry = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + at), std::max(0, nameBytes / 2 - 1));
            // Names match without regard to case, and only entries whose type byte is 2 (a stream)
            // count.
            if (entry.compare(name, Qt::CaseInsensitive) != 0 || dir[at + 66] != 2) continue;
            const quint32 start = u32(dir, at + 116), size = u32(dir, at + 120);
            // A stream at or above the header's mini-stream cutoff lives in ordinary sectors.
            if (size >= u32(m_d, 0x38)) {
                QByteArray out = chain(start, m_fat, size);
                // A found but short stream gives an empty array, not nullopt. xlsStreamSound then
                // fails it on its size, and xlsShownValues finds no sheet in it.
                if (out.size() < size) return QByteArray(); // the chain ends early: damaged
                return out;
            }
            // A small stream lives in the mini stream, the root entry's own stream.
            const QByteArray mini = chain(u32(dir, 116), m_fat, -1);
            // The mini allocation table starts at the sector the header names at 0x3C.
            const QByteArray miniFat = chain(u32(m_d, 0x3C), m_fat, -1);
            QByteArray out;
            quint32 s = start;
            // Mini sectors are 64 bytes. The guard allows one step per mini-table entry, so a
            // looping chain still ends.
            for (int guard = 0; s < kEndOfChain - 2 && out.size() < size && guard < miniFat.size() / 4; ++guard) {
                // A mini sector past the mini stream's end adds fewer bytes, which leaves the
                // output short, and that is refused below.
                out += mini.mid(qint64(s) * 64, 64);
                s = u32(miniFat, qint64(s) * 4);
            }
            if (out.size() < size) return QByteArray();
            return out.left(size);
        }
        return std::nullopt;
    }

private:
    // Counts whole sectors in the file, header included; this bounds every chain walk.
    int sectorCount() const { return int(m_d.size() / m_sector); }
    QByteArray sector(quint32 n) const
    {
        // Sector n follows the header, which takes one sector's room: with 512-byte sectors,
        // sector 0 starts at byte 512.
        const qint64 at = (qint64(n) + 1) * m_sector;
        // A sector running past the file's end comes back empty, and that ends any chain that
        // reaches it.
        return at + m_sector <= m_d.size() ? m_d.mid(at, m_sector) : QByteArray();
    }
    QByteArray chain(quint32 start, const QByteArray& fat, qint64 size) const
    {
        QByteArray out;
        quint32 s = start;
        // A chain can hold no more distinct sectors than the file has, so the guard ends a cycle.
        // A negative size reads to the chain's end; otherwise reading stops once enough bytes are
        // in.
        for (int guard = 0; s < kEndOfChain - 2 && guard <= sectorCount() && (size < 0 || out.size() < size); ++guard) {
            const QByteArray part = sector(s);
            if (part.isEmpty()) break;
            out += part;
            s = u32(fat, qint64(s) * 4);
        }
        // Trims the last sector's padding down to the declared size.
        return size < 0 ? out : out.left(size);
    }

    QByteArray m_d;
    // Both members are mutable because the const stream() sets them.
    mutable int m_sector = 512;
    mutable QByteArray m_fat;
};

QString numberText(double d)
{
    if (!std::isfinite(d)) return {};
    if (std::fabs(d) < 1e15 && d == std::floor(d)) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// An RK number: 30 bits of an integer or of a double's high half, maybe times 100.
double rkValue(quint32 rk)
{
    // Bit 1 marks a 30-bit integer, shifted arithmetically to keep its sign; otherwise the 30 bits
    // are the double's high word with its low two bits cleared. Bit 0 divides by 100. For example,
    // 0x1F7 gives 503 >> 2 = 125, then 1.25.
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

// A string of a STRING or BOUNDSHEET record: a length, a flag byte (bit 0: two bytes a
// character) and the characters.
QString biffString(const QByteArray& rec, qint64 at, int length)
{
    // The flag byte sits at `at`; a record too short to hold it reads as narrow.
    const bool wide = rec.size() > at && (rec[at] & 1);
    at += 1;
    if (wide) {
        // A wide string is cut to the whole characters the record still holds.
        const qint64 n = std::min<qint64>(length, (rec.size() - at) / 2);
        QString out;
        for (qint64 i = 0; i < n; ++i) out += QChar(u16(rec, at + 2 * i));
        return out;
    }
    // A narrow string takes one byte per character; mid() clips it at the record's end.
    return QString::fromLatin1(rec.mid(at, length));
}

} // namespace

bool xlsStreamSound(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened, or is over kMaxFile, counts as unsound.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFile) return false;
    const CompoundFile file(f.readAll());
    std::optional<QByteArray> book = file.stream(QStringLiteral("Workbook"));
    if (!book) book = file.stream(QStringLiteral("Book"));
    // Any file that is not a compound file also lands here, because stream() gives nullopt for it.
    if (!book) return true;
    const QByteArray& w = *book;
    // The stream must open with a BOF record.
    if (w.size() < 4 || u16(w, 0) != 0x0809) return false;
    qint64 at = 0;
    while (at + 4 <= w.size()) {
        const quint16 len = u16(w, at + 2);
        // Each record is a four-byte header (type, data length) and its data. A length over 8224,
        // the BIFF8 maximum, or one running past the stream fails the check.
        if (len > 8224 || at + 4 + len > w.size()) return false;
        at += 4 + len;
    }
    return true;
}

QHash<std::pair<int, int>, QString> xlsShownValues(const QString& path, const QString& sheetName)
{
    QHash<std::pair<int, int>, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFile) return out;
    const CompoundFile file(f.readAll());
    std::optional<QByteArray> book = file.stream(QStringLiteral("Workbook"));
    if (!book) book = file.stream(QStringLiteral("Book"));
    if (!book) return out;
    const QByteArray& w = *book;
    // The sheet's substream starts where its BOUNDSHEET record says; the globals also hold
    // the number formats and, in order, the cell styles that name them.
    qint64 start = -1;
    QHash<int, int> zeroWidths; // format id → width of an all-zeros format
    QList<int> styleFormats;    // style (XF) index → format id
    for (qint64 at = 0; at + 4 <= w.size();) {
        const quint16 type = u16(w, at), len = u16(w, at + 2);
        const QByteArray rec = w.mid(at + 4, len);
        // BOUNDSHEET holds the substream offset at 0, the name's length at 6, the flag at 7 and
        // the characters from 8. If two sheets carry the same name, the later one's offset is
        // kept.
        if (type == 0x0085 && rec.size() >= 8 && biffString(rec, 7, quint8(rec[6])) == sheetName) start = u32(rec, 0);
        // FORMAT holds the format id at 0, the character count at 2 and the flag at 4. Only codes
        // made entirely of '0', at most 30 long, are kept, with their length as the width: "00000"
        // gives 5.
        if (type == 0x041E && rec.size() >= 5) {
            const QString code = biffString(rec, 4, u16(rec, 2));
            if (!code.isEmpty() && code.size() <= 30 && code.count(QLatin1Char('0')) == code.size()) zeroWidths.insert(u16(rec, 0), int(code.size()));
        }
        // XF records come in style-index order, so a record's position in this list is its style
        // index, mapped to its format id.
        if (type == 0x00E0 && rec.size() >= 4) styleFormats << u16(rec, 2);
        // The first EOF ends the globals, and every BOUNDSHEET lies before it.
        if (type == 0x000A) break; // the workbook globals end
        at += 4 + len;
    }
    const auto padded = [&](int style, double v) -> QString {
        // An unknown style maps to format -1, which gives width 0, so the number is not padded.
        const int width = zeroWidths.value(styleFormats.value(style, -1), 0);
        // Only non-negative whole numbers below 1e15 are padded. With width 5, 42 gives "00042",
        // and 123456 stays as is, because rightJustified does not truncate.
        if (width == 0 || v < 0 || v >= 1e15 || v != std::floor(v)) return {};
        return QString::number(qint64(v)).rightJustified(width, QLatin1Char('0'));
    };
    // No sheet of that name was found.
    if (start < 0) return out;
    std::optional<std::pair<int, int>> pendingString;
    // Each record moves `at` forward by at least four bytes. The records counter is an extra bound
    // tied to the stream's size, and the sheet's EOF ends the walk.
    for (qint64 at = start, records = 0; at + 4 <= w.size() && records < w.size(); ++records) {
        const quint16 type = u16(w, at), len = u16(w, at + 2);
        const QByteArray rec = w.mid(at + 4, len);
        // `at` moves on before the record is read, so a record cut short by the stream's end only
        // yields fewer bytes.
        at += 4 + len;
        if (type == 0x000A) break;
        // STRING holds the character count at 0 and the flag at 2. It is used only when the
        // formula read just before it left a cell waiting.
        if (type == 0x0207 && pendingString && rec.size() >= 3) {
            out.insert(*pendingString, biffString(rec, 2, u16(rec, 0)));
            pendingString.reset();
        } else if (type == 0x0203 && rec.size() >= 14) {
            double v;
            std::memcpy(&v, rec.constData() + 6, sizeof v);
            if (const QString p = padded(u16(rec, 4), v); !p.isEmpty()) out.insert({u16(rec, 0), u16(rec, 2)}, p);
        } else if (type == 0x027E && rec.size() >= 10) {
            if (const QString p = padded(u16(rec, 4), rkValue(u32(rec, 6))); !p.isEmpty()) out.insert({u16(rec, 0), u16(rec, 2)}, p);
        } else if (type == 0x00BD && rec.size() >= 6) {
            const int row = u16(rec, 0), first = u16(rec, 2);
            for (qint64 i = 0; 4 + i * 6 + 6 <= rec.size() - 2; ++i)
                if (const QString p = padded(u16(rec, 4 + i * 6), rkValue(u32(rec, 4 + i * 6 + 2))); !p.isEmpty())
                    out.insert({row, first + int(i)}, p);
        } else if (type == 0x0006 && rec.size() >= 14) {
            const std::pair<int, int> cell{u16(rec, 0), u16(rec, 2)};
            // Clears any pending cell, so a STRING record fills only the formula read most
            // recently.
            pendingString.reset();
            // Result bytes 12 and 13 are 0xFFFF only for a non-number result. Byte 6 then gives
            // its kind: 0 for text in a following STRING record, 1 for a flag held in byte 8.
            // Other kinds are left out.
            if (u16(rec, 12) != 0xFFFF) {
                // Formula numbers use plain numberText, never zero padding.
                out.insert(cell, numberText(qFromLittleEndian<double>(rec.constData() + 6)));
            } else if (rec[6] == 0) {
                pendingString = cell; // the text follows in a STRING record
            } else if (rec[6] == 1) {
                out.insert(cell, rec[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            }
        }
    }
    return out;
}

} // namespace kv
