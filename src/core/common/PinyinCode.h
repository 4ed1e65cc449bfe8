#pragma once
#include <QString>

namespace kv {

// Flags of MakeIMCode.
enum IMCodeFlag : int {
    imWholeSyllable = 1,   // whole syllables instead of initials
    imMarkUnknown = 2,     // "?" for a character without a reading
    imKeepOthers = 4,      // keep characters that are neither ASCII letters nor digits
};

// The pinyin short code of a name, the IMCode of goods, partners and employees:
// 张三 → ZS, 中国ABC → ZGABC. Works on the text in GBK; a character outside GBK has no
// reading. The result is cut to maxLength characters. Name fields use imMarkUnknown, 255.
QString MakeIMCode(const QString& text, int flags, int maxLength);

} // namespace kv
