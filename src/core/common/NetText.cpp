/*
 * Tests text for a dotted IPv4 address by splitting on dots and checking each part's digits and
 * value.
 */
#include "common/NetText.h"

#include <QStringList>

namespace kv {

bool IsIPAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        // Digits only: no sign, no spaces, no hexadecimal.
        if (p.isEmpty() || p.size() > 3) return false;
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        const int v = p.toInt();
        if (v > 255 || (i == 0 && v == 0)) return false;
    }
    return true;
}

} // namespace kv
