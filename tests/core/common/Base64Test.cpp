/*
 * Checks that EncodeBase64 encodes the GBK bytes of a text and that DecodeBase64 turns them back
 * into the text. Also checks that the output is broken with CRLF after 76 characters and that
 * decoding skips those breaks.
 */
#include "common/Base64.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace kv;

namespace {

TEST(Base64, EncodesGbkBytesAndDecodesBack)
{
    struct Case { QString text; QString base64; };
    const Case cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {QStringLiteral("中文"), "1tDOxA=="}, // GBK D6 D0 CE C4
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeBase64(c.text), c.base64) << c.text.toStdString();
        EXPECT_EQ(DecodeBase64(c.base64), c.text) << c.text.toStdString();
    }
}

TEST(Base64, BreaksLinesAfterEvery76CharactersAndDecodingIgnoresThem)
{
    // Each 3 bytes become 4 characters, so 57 bytes give exactly 76 characters.
    const QString fits(57, QLatin1Char('x'));   // 57 bytes fill one line exactly
    EXPECT_EQ(EncodeBase64(fits).size(), 76);
    EXPECT_FALSE(EncodeBase64(fits).contains('\n'));

    const QString longer(58, QLatin1Char('x'));
    const QString enc = EncodeBase64(longer);
    const QStringList lines = enc.split("\r\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 76);
    // The 58th byte spills onto a second line as one padded group.
    EXPECT_EQ(lines[1], "eA==");
    EXPECT_EQ(DecodeBase64(enc), longer);
    // Decoding also accepts breaks made of a bare line feed.
    EXPECT_EQ(DecodeBase64(QString(enc).remove('\r')), longer);
}

} // namespace
