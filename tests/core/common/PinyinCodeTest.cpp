/*
 * Pins down MakeIMCode, which turns text into an input-method code, and the pinyin and GBK tables
 * it uses. In these cases the flags act as bits: 1 gives whole syllables instead of initials, 2
 * writes "?" for characters without a reading, 4 keeps characters that are neither letters nor
 * digits, and 3 or 6 combine them. maxLength cuts the result. Separate tests check the generated
 * syllable list, the readings per GBK lead-byte row, and GBK byte counts.
 */
#include "common/Gbk.h"
#include "common/PinyinCode.h"
#include "common/PinyinTable.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

struct Case {
    const char* text;
    int flags;
    int maxLength;
    const char* code;
};

void check(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(MakeIMCode(U(c.text), c.flags, c.maxLength), U(c.code))
            << c.text << " flags " << c.flags << " max " << c.maxLength;
}

TEST(MakeIMCode, InitialsOfHanziAndAsciiLettersAndDigits)
{
    // With flags 0 or 2, hyphens, spaces and underscores are dropped, ASCII letters are
    // upper-cased and digits are kept.
    check({
        {"张三", 2, 255, "ZS"},
        {"中国ABC", 2, 255, "ZGABC"},
        {"可口可乐 500ml", 2, 255, "KKKL500ML"},
        {"a-b c_1", 0, 255, "ABC1"},
        {"", 2, 255, ""},
        {"绿色女鞋", 2, 255, "LSNX"},
    });
}

TEST(MakeIMCode, WholeSyllablesUnderFlag1)
{
    check({
        {"张三", 1, 255, "ZHANGSAN"},
        {"中国", 3, 255, "ZHONGGUO"},
        {"绿女", 1, 255, "LVNV"},
        {"双", 1, 255, "SHUANG"},
    });
}

TEST(MakeIMCode, KeepsOtherCharactersUnderFlag4)
{
    check({
        {"a-b c", 4, 255, "A-B C"},
        {"（Ａ）", 4, 255, "(A)"},
        {"（Ａ）", 0, 255, "A"},
        {"张 三", 6, 255, "Z S"},
    });
}

TEST(MakeIMCode, FullWidthAsciiKeepsItsCase)
{
    // Full-width letters and digits map to ASCII but are not upper-cased, unlike half-width ones.
    // Full-width brackets and punctuation are dropped, not marked with "?", so （内） gives only N.
    check({
        {"ａｂ１２", 2, 255, "ab12"},
        {"（内）", 2, 255, "N"},
        {"［］！", 2, 255, ""},
    });
}

TEST(MakeIMCode, EnumeratedNumbersBecomeTheirNumber)
{
    check({
        {"①", 2, 255, "1"},      // A2D9
        {"⑩", 2, 255, "10"},     // A2E2
        {"ⅰ", 2, 255, "1"},      // A2A1
        {"⒛", 2, 255, "20"},     // A2C4
        {"⑴", 2, 255, "1"},      // A2C5
        {"㈩", 2, 255, "10"},     // A2EE
        {"Ⅻ", 2, 255, "12"},     // A2FC
        {"€", 2, 255, ""},       // A2E3: in the row but not a number
        {"型号②", 2, 255, "XH2"},
    });
}

TEST(MakeIMCode, GreekLettersByAlphabet)
{
    check({
        {"αβγ", 2, 255, "ABG"},
        {"ΘΦΨΩ", 2, 255, "THPHPSO"},
        {"θω", 2, 255, "THO"},
        {"︵", 2, 255, ""},   // a vertical bracket of the same row
    });
}

TEST(MakeIMCode, CharactersWithoutAReadingGiveQuestionMarkOnlyUnderFlag2)
{
    // Under flag 2, an emoji, a Hangul or kana character, a 【】 bracket and 〇 each give one "?".
    // With flag 0 they are dropped silently.
    check({
        {"张😀三", 2, 255, "Z?S"},
        {"张😀三", 0, 255, "ZS"},
        {"한국", 2, 255, "??"},
        {"【张】", 2, 255, "?Z?"},   // symbols of row 0xA1
        {"【张】", 0, 255, "Z"},
        {"あ", 2, 255, "?"},         // kana, row 0xA4
        {"〇", 2, 255, "?"},         // row 0xA9 has no readings
    });
}

TEST(MakeIMCode, CutToTheMaximumLength)
{
    // The cut applies to the finished code, not per source character: ⑩⑩ becomes 1010 and is cut
    // to 101. A limit of 0 or below gives an empty code.
    check({
        {"中华人民共和国", 2, 3, "ZHR"},
        {"中华人民共和国", 1, 5, "ZHONG"},
        {"ABC", 2, 0, ""},
        {"ABC", 2, -1, ""},
        {"⑩⑩", 2, 3, "101"},
    });
}

TEST(PinyinTable, GeneratedFromTheReadingsWithoutSymbolRows)
{
    using namespace pinyin;
    EXPECT_GT(kSyllableCount, 390);
    EXPECT_LT(kSyllableCount, 430);
    // Syllables are indexed from 1. Each must be non-empty, at most six lower-case letters, and
    // strictly greater than the one before.
    for (int i = 1; i <= kSyllableCount; ++i) {
        const QByteArray s(kSyllables[i]);
        ASSERT_FALSE(s.isEmpty());
        ASSERT_LE(s.size(), 6);
        for (char c : s) ASSERT_TRUE(c >= 'a' && c <= 'z') << s.constData();
        if (i > 1) ASSERT_LT(QByteArray(kSyllables[i - 1]), s);
    }
    // Counts the nonzero readings in one lead-byte row. The table is laid out row by row,
    // kTrailCount entries per row, starting at lead byte kLeadFirst.
    auto readingsInRow = [](int lead) {
        int n = 0;
        for (int t = 0; t < kTrailCount; ++t) n += kGbkReading[(lead - kLeadFirst) * kTrailCount + t] != 0;
        return n;
    };
    for (int lead = 0xA1; lead <= 0xA9; ++lead) EXPECT_EQ(readingsInRow(lead), 0) << lead;
    EXPECT_EQ(readingsInRow(0xFE), 0);
    EXPECT_GT(readingsInRow(0xB0), 90);   // GB2312 level-1 hanzi
    EXPECT_GT(readingsInRow(0x81), 150);  // GBK extension
}

TEST(Gbk, LengthCountsHanziTwiceAndOutsideCharactersOnce)
{
    // Each hanzi counts as two bytes, so four give 8 and ab张 gives 1 + 1 + 2 = 4. A character GBK
    // cannot encode counts as one.
    EXPECT_EQ(gbkLength(U("可口可乐")), 8);
    EXPECT_EQ(gbkLength(U("ab张")), 4);
    EXPECT_EQ(gbkLength(U("😀")), 1);
    EXPECT_EQ(toGbk(U("张三")), QByteArray("\xD5\xC5\xC8\xFD"));
}

} // namespace
