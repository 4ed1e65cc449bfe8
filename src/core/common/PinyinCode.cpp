/*
 * Turns text into an uppercase ASCII code by encoding it as GBK and walking the bytes. ASCII
 * letters and digits pass through, hanzi become the initial or the whole pinyin syllable from the
 * pinyin table, and rows 0xA2, 0xA3 and 0xA6 go to their own helpers. Flags choose whole syllables
 * (imWholeSyllable), keeping other ASCII (imKeepOthers) and a '?' for characters without a reading
 * (imMarkUnknown). Output stops at maxLength characters.
 */
#include "common/PinyinCode.h"

#include "common/Gbk.h"
#include "common/PinyinTable.h"

#include <algorithm>
#include <string>

namespace kv {

namespace {

bool isAsciiAlnum(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(int c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c); }

// Row 0xA2: the enumerated numbers ⅰ… ⒈… ⑴… ①… ㈠… Ⅰ… become their number.
void enumeratedNumber(int trail, int flags, std::string& out)
{
    struct Range { int first, last; };
    static constexpr Range ranges[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8}, {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};
    if (trail < 0xA1) {
        // A trail inside row 0xA2 but outside every range writes nothing, even with imMarkUnknown.
        if (flags & imMarkUnknown) out += '?';
        return;
    }
    for (const Range& r : ranges)
        if (trail >= r.first && trail <= r.last) {
            // The position within the range is the number: trail 0xB3 in 0xB1-0xC4 writes "3".
            out += std::to_string(trail - r.first + 1);
            return;
        }
}

// Row 0xA3: full-width ASCII becomes the ASCII character, case kept.
void fullWidthAscii(int trail, int flags, std::string& out)
{
    const int c = trail - 0x80;
    if (c < 0x20 || c > 0x7E) return;
    // Unlike the other paths, no uppercasing: trail 0xE1 becomes 'a'.
    if ((flags & imKeepOthers) || isAsciiAlnum(c)) out += char(c);
}

// Row 0xA6: the Greek capitals (0xA1-0xB8) and small letters (0xC1-0xD8), in alphabet order.
void greekLetter(int trail, std::string& out)
{
    static constexpr const char* names[24] = {"A", "B", "G", "D", "E", "Z", "E", "TH", "I", "K", "L", "M",
                                              "N", "X", "O", "P", "R", "S", "T", "U", "PH", "KH", "PS", "O"};
    // Two-letter names are written whole whatever imWholeSyllable says.
    if (trail >= 0xA1 && trail <= 0xB8) out += names[trail - 0xA1];
    else if (trail >= 0xC1 && trail <= 0xD8) out += names[trail - 0xC1];
}

void hanzi(int lead, int trail, int flags, std::string& out)
{
    const int index = pinyin::kGbkReading[(lead - pinyin::kLeadFirst) * pinyin::kTrailCount + (trail - pinyin::kTrailFirst)];
    if (index == 0) {
        if (flags & imMarkUnknown) out += '?';
        return;
    }
    const char* syllable = pinyin::kSyllables[index];
    if (!(flags & imWholeSyllable)) {
        out += upper(syllable[0]);
        return;
    }
    for (const char* p = syllable; *p; ++p) out += upper(*p);
}

} // namespace

QString MakeIMCode(const QString& text, int flags, int maxLength)
{
    const QByteArray bytes = toGbk(text);
    const qsizetype n = bytes.size();
    // A negative maxLength gives an empty result.
    const size_t limit = size_t(std::max(maxLength, 0));
    std::string out;
    out.reserve(std::min<size_t>(limit, size_t(n) * 2));
    // Checked only between characters, so a whole syllable can overshoot the limit; the resize at
    // the end cuts it back.
    for (qsizetype i = 0; i < n && out.size() < limit;) {
        const int b = quint8(bytes[i]);
        // Tested before the two-byte path, so a four-byte sequence is not read as two pairs.
        if (b >= 0x81 && isGb18030FourByte(bytes, i)) {
            // Outside GBK: no reading.
            if (flags & imMarkUnknown) out += '?';
            i += 4;
            continue;
        }
        // A lead byte that is last, or followed by a byte below 0x40, is skipped on its own; bytes
        // from 0x80 up write nothing here.
        if (b < 0x81 || i + 1 >= n || quint8(bytes[i + 1]) < 0x40) {
            if (b < 0x80 && ((flags & imKeepOthers) || isAsciiAlnum(b))) out += upper(b);
            ++i;
            continue;
        }
        const int trail = quint8(bytes[i + 1]);
        i += 2;
        switch (b) {
        case 0xA2: enumeratedNumber(trail, flags, out); break;
        case 0xA3: fullWidthAscii(trail, flags, out); break;
        case 0xA6: greekLetter(trail, out); break;
        default:
            // A trail past kTrailLast has no entry in the reading table.
            if (trail <= pinyin::kTrailLast) hanzi(b, trail, flags, out);
            else if (flags & imMarkUnknown) out += '?';
        }
    }
    if (out.size() > limit) out.resize(limit);
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace kv
