/*
 * Base64 with 76-character lines joined by CRLF, plus text forms that go through GBK bytes.
 */
#include "common/Base64.h"

#include "common/Gbk.h"

namespace kv {

namespace {
constexpr int kLineLength = 76;
}

QString encodeBase64Bytes(const QByteArray& bytes)
{
    const QByteArray flat = bytes.toBase64();
    QString out;
    out.reserve(flat.size() + flat.size() / kLineLength * 2);
    for (qsizetype i = 0; i < flat.size(); i += kLineLength) {
        // Breaks go only between lines, never at the end: 100 output characters give 76, CRLF,
        // then 24.
        if (i > 0) out += QStringLiteral("\r\n");
        out += QString::fromLatin1(flat.mid(i, kLineLength));
    }
    return out;
}

QByteArray decodeBase64Bytes(const QString& text)
{
    QByteArray clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        // Anything outside the alphabet and "=" is dropped before decoding.
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=')
            clean += char(u);
    }
    return QByteArray::fromBase64(clean);
}

QString EncodeBase64(const QString& text) { return encodeBase64Bytes(toGbk(text)); }

QString DecodeBase64(const QString& text) { return fromGbk(decodeBase64Bytes(text)); }

} // namespace kv
