#pragma once
#include <QByteArray>
#include <QString>

namespace kv {

// The 8-bit code page of the files and services this program shares with Chinese
// Windows installations: GBK, read and written as GB18030 so that no character is lost.
QByteArray ToCodePage(const QString& text);
QString FromCodePage(const QByteArray& bytes);

} // namespace kv
