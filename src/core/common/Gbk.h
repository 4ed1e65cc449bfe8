#pragma once
#include <QByteArray>
#include <QString>

namespace kv {

// The text in GBK, the 8-bit code page of the computers the program serves. Encoded as
// GB18030, which writes every GBK character with GBK's own two bytes; a character GBK
// lacks becomes a four-byte sequence (lead 0x81-0xFE, then 0x30-0x39, 0x81-0xFE, 0x30-0x39).
QByteArray toGbk(const QString& text);
// The reverse: GBK (or GB18030) bytes as text.
QString fromGbk(const QByteArray& bytes);

// Bytes of the text in GBK, each character outside GBK counted as one byte (the "?" the
// Windows code page puts in its place).
int gbkLength(const QString& text);

// True when bytes[i..] starts a four-byte GB18030 sequence, i.e. a character outside GBK.
bool isGb18030FourByte(const QByteArray& bytes, qsizetype i);

} // namespace kv
