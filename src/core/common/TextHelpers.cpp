/*
 * Small text helpers. They split the id)name form at its ")" characters and cut or split SQL and
 * lists. They also normalise number text and check text before it is used in names, UTF-8 files or
 * CSV cells.
 */
#include "common/TextHelpers.h"

#include "common/Currency.h"

#include <QLocale>
#include <cmath>

namespace kv {

namespace {

const QLatin1Char kClose(')');

} // namespace

int GetLeadID(const QString& text)
{
    const qsizetype pos = text.indexOf(kClose);
    if (pos < 0) return -1;
    const QString lead = text.left(pos);
    bool ok = false;
    // Spaces around the number are ignored, so " 12 )x" gives 12. The text ")x" leaves an empty
    // lead and throws.
    const int id = lead.trimmed().toInt(&ok);
    if (!ok) throw NotANumberError(lead);
    return id;
}

QString GetMiddlePart(const QString& text)
{
    const qsizetype first = text.indexOf(kClose);
    if (first < 0) return {};
    const qsizetype second = text.indexOf(kClose, first + 1);
    if (second < 0) return {};
    return text.mid(first + 1, second - first - 1);
}

QString GetTailPart(const QString& text)
{
    const qsizetype first = text.indexOf(kClose);
    if (first < 0) return {};
    const qsizetype second = text.indexOf(kClose, first + 1);
    if (second < 0) return {};
    return text.mid(second + 1);
}

QString GetTextBefore(const QString& text, const QString& separator)
{
    // An empty separator is treated as absent rather than as a match at position 0.
    const qsizetype pos = separator.isEmpty() ? -1 : text.indexOf(separator);
    return pos < 0 ? QString() : text.left(pos);
}

QString GetTextAfter(const QString& text, const QString& separator)
{
    const qsizetype pos = separator.isEmpty() ? -1 : text.indexOf(separator);
    return pos < 0 ? QString() : text.mid(pos + separator.size());
}

QString StripWhere(const QString& sql)
{
    const qsizetype pos = sql.indexOf(QLatin1String("WHERE"), 0, Qt::CaseInsensitive);
    // Only the part that is kept is upper-cased; text without WHERE comes back in its own case.
    return pos < 0 ? sql : sql.left(pos).toUpper();
}

QStringList SplitToList(const QString& text, const QString& separator)
{
    if (separator.isEmpty()) return {text.toUpper()};
    // Both sides are upper-cased, so the separator matches in any case. Example: "a,,b" with ","
    // splits into A, empty, B; B is set aside, the empty piece is dropped and B is put back.
    QStringList pieces = text.toUpper().split(separator.toUpper());
    const QString last = pieces.takeLast();
    pieces.removeAll(QString());
    pieces.append(last);
    return pieces;
}

QString NormalizeNumberText(const QString& text)
{
    QLocale c = QLocale::c();
    // Group separators are refused, so "1,000" is not a number and yields "0".
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v) || v == 0) return QStringLiteral("0");
    // FloatingPointShortest gives the fewest digits that read back as the same double, in fixed
    // notation.
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

bool hasControlCharacters(const QString& text, bool allowLineBreaks)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (allowLineBreaks && (u == u'\n' || u == u'\r' || u == u'\t')) continue;
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029) return true;
    }
    return false;
}

qsizetype firstInvalidUtf8(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = b[i];
        if (c < 0x80) { ++i; continue; }
        int len = 0;
        // lo and hi narrow the second byte for each lead byte. E0 needs A0 or more and F0 needs 90
        // or more, which refuses overlong forms. ED stops at 9F to refuse surrogates, and F4 stops
        // at 8F to stay within U+10FFFF. C0, C1 and F5 upward fall to the else branch.
        unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c == 0xE0) { len = 3; lo = 0xA0; }
        else if (c >= 0xE1 && c <= 0xEC) len = 3;
        else if (c == 0xED) { len = 3; hi = 0x9F; } // no surrogates
        else if (c >= 0xEE && c <= 0xEF) len = 3;
        else if (c == 0xF0) { len = 4; lo = 0x90; }
        else if (c >= 0xF1 && c <= 0xF3) len = 4;
        else if (c == 0xF4) { len = 4; hi = 0x8F; }
        else return i;
        // A sequence cut off by the end of the data fails at its lead byte: if "E4 B8" are the
        // last two bytes, the offset of E4 is returned.
        if (i + len > n) return i;
        if (b[i + 1] < lo || b[i + 1] > hi) return i;
        for (int k = 2; k < len; ++k)
            if (b[i + k] < 0x80 || b[i + k] > 0xBF) return i;
        i += len;
    }
    return -1;
}

int lineOfOffset(const QByteArray& bytes, qsizetype offset)
{
    return int(bytes.left(offset).count('\n')) + 1;
}

QString formulaSafeText(const QString& text)
{
    if (text.isEmpty()) return text;
    const QChar c = text[0];
    const bool formula = c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('@') || c == QLatin1Char('\t')
        || c == QLatin1Char('\r') || (c == QLatin1Char('-') && !Currency::parse(text));
    return formula ? QLatin1Char('\'') + text : text;
}

QString controlCharacterText(const QString& caption)
{
    return QStringLiteral("%1不能包含换行、制表符等控制字符。").arg(caption);
}

} // namespace kv
