// The words of a batch line and the printed form of stored date-times.

#include "cli/BatchLine.h"
#include "cli/CliError.h"
#include "cli/TableOutput.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace kv::cli;

namespace {

// Words split on spaces and tabs. Double quotes let a backslash escape only a quote or a
// backslash, so \n stays two characters, while single quotes keep everything literal. Quoted and
// unquoted parts that touch join into one word, and empty quotes give an empty word. An empty line
// gives no words.
TEST(BatchLineTest, SplitsWordsAsAShellWouldForSimpleQuoting)
{
    const struct {
        const char* line;
        QStringList words;
    } cases[] = {
        {"bill audit JH.20260312-00001", {"bill", "audit", "JH.20260312-00001"}},
        {"  stock \t --format  json ", {"stock", "--format", "json"}},
        {R"(goods add "my goods.json")", {"goods", "add", "my goods.json"}},
        {R"(x "say \"hi\" \\ \n")", {"x", R"(say "hi" \ \n)"}},
        {R"(x 'a "b" \\ c')", {"x", R"(a "b" \\ c)"}},
        {R"(x a"b c"d '' "")", {"x", "ab cd", "", ""}},
        {"账套 列表", {"账套", "列表"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitBatchLine(QString::fromUtf8(c.line)), c.words) << c.line;

    // An unclosed quote, including one whose closing quote is escaped, throws a Usage CliError.
    // Reaching ADD_FAILURE means nothing was thrown.
    for (const char* open : {R"(x "a)", "x 'a", R"(x "a\")"}) {
        try {
            splitBatchLine(QString::fromUtf8(open));
            ADD_FAILURE() << open;
        } catch (const CliError& e) {
            EXPECT_EQ(e.code(), CliError::Usage) << open;
        }
    }
}

// Text is cut, not parsed: a T becomes a space, fractional seconds are dropped, and a midnight
// time or dateOnly leaves only the date. QDateTime values print by the same rules. Unreadable text
// and a null variant print empty.
TEST(BatchLineTest, DateTimesPrintFromTheStoredTextWithoutParsing)
{
    const struct {
        QVariant stored;
        bool dateOnly;
        QString printed;
    } cases[] = {
        {QString("2026-03-12 00:00:00"), false, "2026-03-12"},
        {QString("2026-03-12 09:30:05"), false, "2026-03-12 09:30:05"},
        {QString("2026-03-12T09:30:05.123"), false, "2026-03-12 09:30:05"},
        {QString("2026-03-12 09:30:05"), true, "2026-03-12"},
        {QString("2026-03-12"), false, "2026-03-12"},
        {QDateTime(QDate(2026, 3, 12), QTime(9, 30, 5)), false, "2026-03-12 09:30:05"},
        {QDateTime(QDate(2026, 3, 12), QTime(0, 0)), false, "2026-03-12"},
        {QDateTime(QDate(2026, 3, 12), QTime(9, 30, 5)), true, "2026-03-12"},
        {QString("not a date"), false, ""},
        {QVariant(), false, ""},
    };
    // dateTimeCell builds the cell and outputText renders it the way a listing would.
    for (const auto& c : cases)
        EXPECT_EQ(outputText(dateTimeCell(c.stored, c.dateOnly)), c.printed) << c.stored.toString().toStdString();
}

} // namespace
