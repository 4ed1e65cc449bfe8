#include "common/TextHelpers.h"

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
    return pos < 0 ? sql : sql.left(pos).toUpper();
}

QStringList SplitToList(const QString& text, const QString& separator)
{
    if (separator.isEmpty()) return {text.toUpper()};
    QStringList pieces = text.toUpper().split(separator.toUpper());
    const QString last = pieces.takeLast();
    pieces.removeAll(QString());
    pieces.append(last);
    return pieces;
}

QString NormalizeNumberText(const QString& text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v) || v == 0) return QStringLiteral("0");
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

} // namespace kv
