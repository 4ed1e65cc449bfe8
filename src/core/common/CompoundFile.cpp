#include "common/CompoundFile.h"

#include "common/LittleEndian.h"

#include <QList>

namespace kv {

namespace {

using le::u16;
using le::u32;

constexpr quint32 kEndOfChain = 0xFFFFFFFE;


} // namespace

CompoundFile::CompoundFile(QByteArray data) : m_d(std::move(data))
{
    if (m_d.size() < 512 || !m_d.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return;
    const int shift = u16(m_d, 0x1E);
    if (shift != 9 && shift != 12) return;
    m_sector = 1 << shift;
    m_valid = true;
    // The allocation table: its first 109 sectors are named in the header, the rest in a
    // chain of further sectors of names.
    QList<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) fatSectors << u32(m_d, 0x4C + 4 * i);
    quint32 difat = u32(m_d, 0x44);
    for (int guard = 0; difat < kEndOfChain - 2 && guard < sectorCount(); ++guard) {
        const QByteArray s = sector(difat);
        if (s.isEmpty()) break;
        for (int i = 0; i + 4 < m_sector; i += 4) fatSectors << u32(s, i);
        difat = u32(s, m_sector - 4);
    }
    const quint32 fatCount = u32(m_d, 0x2C);
    for (quint32 i = 0; i < fatCount && i < quint32(fatSectors.size()); ++i) m_fat += sector(fatSectors[i]);
    m_dir = chain(u32(m_d, 0x30), m_fat, -1);
}

std::optional<QByteArray> CompoundFile::stream(const QString& name) const
{
    if (!m_valid) return std::nullopt;
    for (qint64 at = 0; at + 128 <= m_dir.size(); at += 128) {
        const int nameBytes = std::min<int>(u16(m_dir, at + 64), 64);
        const QString entry = QString::fromUtf16(reinterpret_cast<const char16_t*>(m_dir.constData() + at), std::max(0, nameBytes / 2 - 1));
        if (entry.compare(name, Qt::CaseInsensitive) != 0 || m_dir[at + 66] != 2) continue;
        const quint32 start = u32(m_dir, at + 116), size = u32(m_dir, at + 120);
        if (size >= u32(m_d, 0x38)) {
            QByteArray out = chain(start, m_fat, size);
            if (out.size() < qint64(size)) return QByteArray(); // the chain ends early: damaged
            return out;
        }
        // A small stream lives in the mini stream, the root entry's own stream.
        const QByteArray mini = chain(u32(m_dir, 116), m_fat, -1);
        const QByteArray miniFat = chain(u32(m_d, 0x3C), m_fat, -1);
        QByteArray out;
        quint32 s = start;
        for (int guard = 0; s < kEndOfChain - 2 && out.size() < qint64(size) && guard < miniFat.size() / 4; ++guard) {
            out += mini.mid(qint64(s) * 64, 64);
            s = u32(miniFat, qint64(s) * 4);
        }
        if (out.size() < qint64(size)) return QByteArray();
        return out.left(size);
    }
    return std::nullopt;
}

QByteArray CompoundFile::sector(quint32 n) const
{
    const qint64 at = (qint64(n) + 1) * m_sector;
    return at + m_sector <= m_d.size() ? m_d.mid(at, m_sector) : QByteArray();
}

QByteArray CompoundFile::chain(quint32 start, const QByteArray& fat, qint64 size) const
{
    QByteArray out;
    quint32 s = start;
    for (int guard = 0; s < kEndOfChain - 2 && guard <= sectorCount() && (size < 0 || out.size() < size); ++guard) {
        const QByteArray part = sector(s);
        if (part.isEmpty()) break;
        out += part;
        s = u32(fat, qint64(s) * 4);
    }
    return size < 0 ? out : out.left(size);
}

} // namespace kv
