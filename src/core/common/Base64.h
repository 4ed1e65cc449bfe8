#pragma once
#include <QByteArray>
#include <QString>

namespace kv {

// Base64 of the text's bytes in GBK (Gbk.h): standard alphabet,
// "=" filler, a line break ("\r\n") after every 76 output characters. The lookup
// service's password is kept in this form (WanPsw).
QString EncodeBase64(const QString& text);
// The reverse; line breaks and other characters outside the alphabet are ignored.
QString DecodeBase64(const QString& text);

// The same on raw bytes.
QString encodeBase64Bytes(const QByteArray& bytes);
QByteArray decodeBase64Bytes(const QString& text);

} // namespace kv
