/*
 * Splits a report object's text into literal runs and bracketed expressions, then renders it.
 * parse walks the text once, building an ordered list of parts. bind hands the environment to
 * every expression part. evaluate joins the literals with each expression's value as displayText
 * formats it.
 */
#include "reports/TextTemplate.h"

#include "reports/ReportError.h"
#include "reports/ReportValue.h"

namespace kv::reports {

TextTemplate TextTemplate::parse(const QString& text)
{
    TextTemplate t;
    QString literal;
    auto flushLiteral = [&] {
        if (literal.isEmpty()) return;
        Part p;
        p.literal = literal;
        t.m_parts << p;
        literal.clear();
    };
    const int n = int(text.size());
    for (int i = 0; i < n;) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) { literal += c; ++i; continue; }
        // A doubled bracket adds one "[" to the literal and skips both characters, so "a[[b"
        // becomes the literal "a[b".
        if (i + 1 < n && text[i + 1] == QLatin1Char('[')) { literal += c; i += 2; continue; }
        // Find the closing bracket, skipping quoted text.
        int j = i + 1;
        QChar quote;
        while (j < n) {
            const QChar d = text[j];
            if (!quote.isNull()) { if (d == quote) quote = QChar(); }
            else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) quote = d;
            else if (d == QLatin1Char(']')) break;
            ++j;
        }
        // An unclosed quote inside: let the expression parser name the quote.
        if (j >= n) j = int(text.indexOf(QLatin1Char(']'), i + 1));
        if (j < 0)
            throw ReportError(QStringLiteral("文字“%1”中第 %2 个字符处的“[”缺少对应的“]”。").arg(text).arg(i + 1));
        // The pending literal is flushed first so the parts keep the text's order.
        flushLiteral();
        Part p;
        p.isExpression = true;
        p.expression = Expression::parse(text.mid(i + 1, j - i - 1));
        t.m_parts << p;
        i = j + 1;
    }
    flushLiteral();
    return t;
}

void TextTemplate::bind(const ExprEnv& env)
{
    for (Part& p : m_parts)
        if (p.isExpression) p.expression.bind(env);
}

QString TextTemplate::evaluate(ExprEnv& env, const QString& format) const
{
    // A text that is only a literal is returned as it is; empty text has no parts and falls
    // through to an empty result.
    if (m_parts.size() == 1 && !m_parts.front().isExpression) return m_parts.front().literal;
    QString out;
    for (const Part& p : m_parts)
        out += p.isExpression ? displayText(p.expression.evaluate(env), format, env.namedFormats) : p.literal;
    return out;
}

} // namespace kv::reports
