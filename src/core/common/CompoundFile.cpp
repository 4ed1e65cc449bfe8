#include "common/CompoundFile.h"

#include "common/LittleEndian.h"

#include <QBitArray>
#include <algorithm>

namespace kv {

namespace {

using le::u16;
using le::u32;

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr int kHeaderFatEntries = 109;
constexpr int kMiniSector = 64;

} // namespace

CompoundFile::CompoundFile(QByteArray data) : m_d(std::move(data))
{
    if (m_d.size() < 512 || !m_d.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return;
    const int shift = u16(m_d, 0x1E);
    if (shift != 9 && shift != 12) return;
    m_sector = 1 << shift;
    if (m_d.size() < 2 * m_sector) return;
    if (!readTable()) return;
    const auto dir = chain(u32(m_d, 0x30));
    if (!dir) return;
    m_dir = *dir;
    m_valid = true;
}

// The allocation table: its first 109 sectors are named in the header, the rest in a
// chain of further sectors of names. Each of its sectors is a sector of the file, so a
// table claiming more of them than the file has is refused before anything is read.
bool CompoundFile::readTable()
{
    const quint32 fatCount = u32(m_d, 0x2C);
    if (fatCount > sectorCount()) return false;
    QList<quint32> fatSectors;
    fatSectors.reserve(fatCount);
    for (int i = 0; i < kHeaderFatEntries && quint32(fatSectors.size()) < fatCount; ++i) fatSectors << u32(m_d, 0x4C + 4 * i);
    QBitArray seen{qsizetype(sectorCount())};
    for (quint32 difat = u32(m_d, 0x44); quint32(fatSectors.size()) < fatCount;) {
        if (difat >= sectorCount() || seen.testBit(difat)) return false;
        seen.setBit(difat);
        const QByteArray s = sector(difat);
        for (int i = 0; i + 4 < m_sector && quint32(fatSectors.size()) < fatCount; i += 4) fatSectors << u32(s, i);
        difat = u32(s, m_sector - 4);
    }
    seen.fill(false);
    m_fat.reserve(qsizetype(fatCount) * m_sector);
    for (quint32 n : fatSectors) {
        if (n >= sectorCount() || seen.testBit(n)) return false;
        seen.setBit(n);
        m_fat += sector(n);
    }
    return true;
}

std::optional<QList<quint32>> CompoundFile::chainOf(const QByteArray& table, quint32 start, quint32 sectors)
{
    QList<quint32> out;
    QBitArray seen(qsizetype(std::min<qint64>(sectors, table.size() / 4)));
    for (quint32 s = start; s < kEndOfChain - 2;) {
        if (s >= quint32(seen.size()) || seen.testBit(s)) return std::nullopt;
        seen.setBit(s);
        out << s;
        s = u32(table, qint64(s) * 4);
    }
    return out;
}

std::optional<QByteArray> CompoundFile::chain(quint32 start) const
{
    const auto sectors = chainOf(m_fat, start, sectorCount());
    if (!sectors) return std::nullopt;
    QByteArray out;
    out.reserve(sectors->size() * m_sector);
    for (quint32 s : *sectors) out += sector(s);
    return out;
}

std::optional<QByteArray> CompoundFile::stream(const QString& name) const
{
    if (!m_valid) return std::nullopt;
    for (qint64 at = 0; at + 128 <= m_dir.size(); at += 128) {
        const int nameBytes = std::min<int>(u16(m_dir, at + 64), 64);
        const QString entry = QString::fromUtf16(reinterpret_cast<const char16_t*>(m_dir.constData() + at), std::max(0, nameBytes / 2 - 1));
        if (entry.compare(name, Qt::CaseInsensitive) != 0 || m_dir[at + 66] != 2) continue;
        const quint32 start = u32(m_dir, at + 116), size = u32(m_dir, at + 120);
        // No stream is longer than the file that holds it.
        if (qint64(size) > m_d.size()) return QByteArray();
        if (size >= u32(m_d, 0x38)) {
            const auto out = chain(start);
            if (!out || out->size() < qint64(size)) return QByteArray(); // loops or ends early: damaged
            return out->left(size);
        }
        // A small stream lives in the mini stream, the root entry's own stream, in 64-byte
        // pieces chained by the mini allocation table.
        const auto mini = chain(u32(m_dir, 116));
        const auto miniFat = chain(u32(m_d, 0x3C));
        if (!mini || !miniFat) return QByteArray();
        const auto pieces = chainOf(*miniFat, start, quint32(mini->size() / kMiniSector));
        if (!pieces || qint64(pieces->size()) * kMiniSector < qint64(size)) return QByteArray();
        QByteArray out;
        out.reserve(size);
        for (quint32 p : *pieces) {
            if (out.size() >= qint64(size)) break;
            out += mini->mid(qint64(p) * kMiniSector, kMiniSector);
        }
        return out.left(size);
    }
    return std::nullopt;
}

QByteArray CompoundFile::sector(quint32 n) const
{
    const qint64 at = (qint64(n) + 1) * m_sector;
    return at + m_sector <= m_d.size() ? m_d.mid(at, m_sector) : QByteArray();
}

} // namespace kv
