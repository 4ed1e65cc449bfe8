/*
 * Converts text to and from GB18030 bytes, falling back to UTF-8 when the codec is not available.
 */
#include "common/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kv {

QByteArray ToCodePage(const QString& text)
{
    QStringEncoder enc("GB18030");
    if (!enc.isValid()) return text.toUtf8();
    return enc.encode(text);
}

QString FromCodePage(const QByteArray& bytes)
{
    QStringDecoder dec("GB18030");
    if (!dec.isValid()) return QString::fromUtf8(bytes);
    return dec.decode(bytes);
}

} // namespace kv
