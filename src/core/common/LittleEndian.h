#pragma once
#include <QByteArray>

namespace kv::le {

// Little-endian fields of binary file data; 0 for a field that does not lie wholly inside
// the data, so that a length or offset read from a damaged file can never read outside it.
inline quint8 u8(const QByteArray& d, qint64 at) { return at >= 0 && at < d.size() ? quint8(d[at]) : 0; }
inline quint16 u16(const QByteArray& d, qint64 at) { return at >= 0 && at + 2 <= d.size() ? quint16(u8(d, at) | u8(d, at + 1) << 8) : 0; }
inline quint32 u32(const QByteArray& d, qint64 at)
{
    return at >= 0 && at + 4 <= d.size() ? quint32(u16(d, at)) | quint32(u16(d, at + 2)) << 16 : 0;
}

} // namespace kv::le
