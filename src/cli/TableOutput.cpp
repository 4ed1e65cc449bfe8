#include "cli/TableOutput.h"

#include "common/TextHelpers.h"

#include "cli/CliError.h"
#include "common/Currency.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonValue>

namespace kv::cli {

OutputFormat outputFormat(const QString& name)
{
    if (name.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) return OutputFormat::Csv;
    if (name.compare(QLatin1String("json"), Qt::CaseInsensitive) == 0) return OutputFormat::Json;
    throw CliError(QStringLiteral("输出格式只能是 csv 或 json：%1").arg(name), CliError::Usage);
}

QString outputText(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double: return Currency::fromDouble(v.toDouble()).toString();
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd")) : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default: return v.toString();
    }
}

QByteArray jsonValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return "null";
    const int id = v.metaType().id();
    if (v.metaType() == QMetaType::fromType<Currency>() || id == QMetaType::Double || id == QMetaType::Int
        || id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::ULongLong)
        return outputText(v).toLatin1();
    if (id == QMetaType::Bool) return v.toBool() ? "true" : "false";
    return QJsonDocument::fromVariant(QVariantList{outputText(v)}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

QByteArray jsonObject(const QStringList& keys, const QVariantMap& values)
{
    QByteArray out = "{";
    bool first = true;
    for (const QString& k : keys) {
        if (!first) out += ',';
        first = false;
        out += jsonValue(k) + ':';
        const QVariant v = values.value(k);
        if (v.canConvert<Table>()) {
            const Table t = v.value<Table>();
            out += '[';
            for (int i = 0; i < t.rows.size(); ++i) out += (i ? "," : "") + jsonObject(t.columns, t.rows[i]);
            out += ']';
        } else {
            out += jsonValue(v);
        }
    }
    return out + '}';
}

namespace {

QString csvCell(const QString& s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
        && !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

void writeTable(QTextStream& out, const Table& table, OutputFormat format)
{
    if (format == OutputFormat::Csv) {
        QStringList header;
        for (const QString& c : table.columns) header << csvCell(c);
        out << header.join(QLatin1Char(',')) << '\n';
        for (const QVariantMap& row : table.rows) {
            QStringList cells;
            // Values come from the account set, where anyone could have typed "=HYPERLINK(...)".
            for (const QString& c : table.columns) cells << csvCell(FormulaSafeText(outputText(row.value(c))));
            out << cells.join(QLatin1Char(',')) << '\n';
        }
    } else {
        out << "[";
        for (int i = 0; i < table.rows.size(); ++i)
            out << (i ? ",\n" : "\n") << QString::fromUtf8(jsonObject(table.columns, table.rows[i]));
        out << (table.rows.isEmpty() ? "]\n" : "\n]\n");
    }
    out.flush();
}

} // namespace kv::cli
