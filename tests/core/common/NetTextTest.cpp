/*
 * Checks kv::IsIPAddress against a table: only four dot-separated decimal parts from 0 to 255,
 * with a nonzero first part, pass, and any padding, sign, stray character or part like 0004 fails.
 */
#include "common/NetText.h"

#include <gtest/gtest.h>

namespace {

TEST(IsIPAddress, DottedFourPartsFrom0To255FirstNotZero)
{
    struct Case { const char* text; bool ok; };
    const Case cases[] = {
        {"127.0.0.1", true}, {"10.0.0.255", true}, {"1.2.3.4", true},
        {"0.1.2.3", false}, {"1.2.3", false}, {"1.2.3.4.5", false}, {"256.1.1.1", false}, {"1.2.3.256", false},
        {"1.2.3.4 ", false}, {" 1.2.3.4", false}, {"1.2.3.4\r\n", false}, {"1.2.3.4\n", false},
        {"1..3.4", false}, {"", false}, {"a.b.c.d", false}, {"+1.2.3.4", false}, {"1.2.3.-4", false},
        {"1.2.3.0004", false}, {"无效IP地址", false},
    };
    // The input text is streamed after each failed expectation, so the failing case is named.
    for (const Case& c : cases) EXPECT_EQ(kv::IsIPAddress(QString::fromUtf8(c.text)), c.ok) << c.text;
}

} // namespace
