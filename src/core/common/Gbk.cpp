/*
 * Converts between text and GBK bytes through Qt's GB18030 codec, and measures text in GBK bytes
 * on top of that encoding.
 */
#include "common/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kv {

QByteArray toGbk(const QString& text)
{
    // Stateless: each call converts its text on its own, with nothing carried over from an earlier
    // call.
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString fromGbk(const QByteArray& bytes)
{
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

bool isGb18030FourByte(const QByteArray& bytes, qsizetype i)
{
    auto at = [&](qsizetype k) { return quint8(bytes[k]); };
    // i + 3 < size makes sure all four bytes exist before any is read.
    return i + 3 < bytes.size() && at(i) >= 0x81 && at(i) <= 0xFE && at(i + 1) >= 0x30 && at(i + 1) <= 0x39
        && at(i + 2) >= 0x81 && at(i + 2) <= 0xFE && at(i + 3) >= 0x30 && at(i + 3) <= 0x39;
}

int gbkLength(const QString& text)
{
    const QByteArray bytes = toGbk(text);
    int n = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        // ASCII counts one, a four-byte sequence one (its "?"), any other lead two: "a汉" gives 1 +
        // 2 = 3.
        if (quint8(bytes[i]) < 0x80) { ++n; ++i; }
        else if (isGb18030FourByte(bytes, i)) { ++n; i += 4; }
        else { n += 2; i += 2; }
    }
    return n;
}

} // namespace kv
