#include "common/MoneyToChinese.h"

namespace kv {

QString MoneyToChinese(Currency amount)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // Units by position, from −2 (分) upward; position 9 is 十, not 拾.
    static const QStringList units = {
        QStringLiteral("分"), QStringLiteral("角"), QStringLiteral("元"), QStringLiteral("拾"),
        QStringLiteral("佰"), QStringLiteral("仟"), QStringLiteral("万"), QStringLiteral("拾"),
        QStringLiteral("佰"), QStringLiteral("仟"), QStringLiteral("亿"), QStringLiteral("十"),
        QStringLiteral("佰"), QStringLiteral("仟")};
    // The digits of the text, not of abs(): the most negative count has no positive twin.
    QString text = amount.toFixed(2);
    if (text.startsWith(QLatin1Char('-'))) text.remove(0, 1);
    QString out;
    int pos = -2;
    for (int i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.')) continue;
        // Amounts of 10^12 and more repeat the highest unit rather than invent one.
        const int u = std::min(pos + 2, int(units.size()) - 1);
        out.prepend(digits[c.unicode() - '0'] + units[u]);
        ++pos;
    }
    if (amount.raw() < 0) out.prepend(QStringLiteral("负"));
    return out;
}

} // namespace kv
