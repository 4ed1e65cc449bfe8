#pragma once
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kv {

// Text that should hold a number and does not (the key of an id)name text).
class NotANumberError : public std::invalid_argument {
public:
    explicit NotANumberError(const QString& text)
        : std::invalid_argument(QStringLiteral("“%1”不是有效的数字").arg(text).toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }
private:
    QString m_text;
};

// The id)name form: "12)张三", "3)工商银行)6222".

// The number before the first ")"; -1 without ")". Throws NotANumberError when the text
// before ")" is not an integer.
int GetLeadID(const QString& text);
// Between the first and the second ")"; empty when either is missing.
QString GetMiddlePart(const QString& text);
// After the second ")"; empty when there are fewer than two.
QString GetTailPart(const QString& text);
// Before the first occurrence of separator; empty when it is absent.
QString GetTextBefore(const QString& text, const QString& separator);
// After the first occurrence of separator; empty when it is absent.
QString GetTextAfter(const QString& text, const QString& separator);

// The SQL cut before its first WHERE (any case), upper-cased; unchanged without WHERE.
QString StripWhere(const QString& sql);
// The pieces between separators, upper-cased; empty pieces are skipped except the last,
// which is always added.
QStringList SplitToList(const QString& text, const QString& separator);
// "0" for empty or non-numeric text, otherwise the number in its shortest decimal form
// ("12.50" → "12.5", "1e3" → "1000").
QString NormalizeNumberText(const QString& text);

// True when text holds a control character (C0, DEL, C1, line and paragraph separators).
// Line breaks and tabs pass only when allowLineBreaks is set (multi-line notes): a name or
// code with a line break would split the lines of the files and lists it is written to.
bool hasControlCharacters(const QString& text, bool allowLineBreaks = false);
// The offset of the first byte that does not belong to well-formed UTF-8 (overlong forms,
// surrogates and code points past U+10FFFF included); -1 when every byte does.
qsizetype firstInvalidUtf8(const QByteArray& bytes);
// The 1-based line of a byte offset.
int lineOfOffset(const QByteArray& bytes, qsizetype offset);

// A text a spreadsheet opening a CSV file would run as a formula ("=...", "+...", "@...",
// a leading tab or CR, "-..." that is not a number) with a "'" in front, so it stays text.
QString formulaSafeText(const QString& text);

// The refusal of such a text: "<caption>不能包含换行、制表符等控制字符。".
QString controlCharacterText(const QString& caption);

} // namespace kv
