/*
 * Splits one batch line into words in a single pass with three states (outside quotes, inside
 * double quotes, inside single quotes); characters gather in word, and inWord marks that a word
 * has begun, so a quoted empty pair such as "" still yields one empty word.
 */
#include "cli/BatchLine.h"

#include "cli/CliError.h"

namespace kv::cli {

QStringList splitBatchLine(const QString& line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    enum { Plain, Double, Single } state = Plain;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (state == Single) {
            if (ch == QLatin1Char('\'')) state = Plain;
            else word += ch;
        } else if (state == Double) {
            if (ch == QLatin1Char('"')) {
                state = Plain;
            } else if (ch == QLatin1Char('\\') && i + 1 < line.size()
                       && (line[i + 1] == QLatin1Char('"') || line[i + 1] == QLatin1Char('\\'))) {
                word += line[++i];
            } else {
                word += ch;
            }
        } else if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t')) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (ch == QLatin1Char('"')) state = Double;
            else if (ch == QLatin1Char('\'')) state = Single;
            else word += ch;
        }
    }
    // Checked before the last word is added, so an open quote never returns a partial word list.
    if (state != Plain) throw CliError(QStringLiteral("引号没有闭合：%1").arg(line), CliError::Usage);
    if (inWord) words << word;
    return words;
}

} // namespace kv::cli
