/*
 * Builds the bytes for an ESC/POS receipt printer and does the column arithmetic that receipt text
 * is laid out by. escPosDocument puts the lines, encoded in GB18030, between the reset and the
 * cut. printedWidth, spread and centred pad by printer columns, not by characters.
 */
#include "bills/counter/EscPos.h"

#include <QStringEncoder>

namespace kv::bills {

QByteArray escPosDocument(const QStringList& lines, bool kick)
{
    QStringEncoder gb18030("GB18030");
    QByteArray out = kEscPosReset;
    if (kick) out += kEscPosKick;
    for (const QString& line : lines) {
        out += QByteArray(gb18030.encode(line));
        out += '\n';
    }
    out += QByteArray("\n\n\n\n");
    out += kEscPosCut;
    return out;
}

int receiptColumns(int paperMm) { return paperMm == 80 ? 48 : 32; }

int printedWidth(const QString& text)
{
    int w = 0;
    // Characters below U+1100 take one column and the rest take two, so "收银员：" takes 8 columns.
    for (const QChar c : text) w += c.unicode() < 0x1100 ? 1 : 2;
    return w;
}

QString spread(const QString& left, const QString& right, int columns)
{
    const int gap = columns - printedWidth(left) - printedWidth(right);
    // When the two parts do not fit, the right part goes on a new line, flush right.
    if (gap < 1) return left + QLatin1Char('\n') + QString(qMax(0, columns - printedWidth(right)), QLatin1Char(' ')) + right;
    return left + QString(gap, QLatin1Char(' ')) + right;
}

QString centred(const QString& text, int columns)
{
    const int pad = (columns - printedWidth(text)) / 2;
    return pad > 0 ? QString(pad, QLatin1Char(' ')) + text : text;
}

} // namespace kv::bills
