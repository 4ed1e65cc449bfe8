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

} // namespace kv
