/*
 * Implements DataSet: named columns with optional captions, rows held in memory or read in runs
 * from a RowSource, and the normalisation of raw values into Currency, QDateTime, bool, text or
 * null. reindex keeps a lower-case lookup from names and captions to column indexes and has to run
 * after any change to columns or captions, as addColumn and setCaptions do. fromQuery normalises
 * each value as it reads it. Sourced sets keep a small cache of runs, and copies of the set share
 * that cache.
 */
#include "reports/DataSet.h"

#include "common/Currency.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kv::reports {

namespace {
// Rows per run read from a source. With kChunksKept runs held, at most 4000 sourced rows are in
// memory at once.
constexpr int kChunkRows = 1000;
constexpr int kChunksKept = 4;
} // namespace

// The runs of a sourced data set read so far, the most recently used first.
struct DataSet::Chunks {
    // Each entry pairs a run number with its rows: run k holds rows k*1000 to k*1000+999.
    QList<std::pair<int, QList<QVariantList>>> kept;
};

DataSet DataSet::fromSource(QList<Column> columns, std::shared_ptr<const RowSource> source)
{
    DataSet ds(std::move(columns));
    // The count is taken once, here, so rows a source gains later are not seen. A null source
    // gives 0 rows.
    ds.m_sourceRows = source ? source->rowCount() : 0;
    ds.m_source = std::move(source);
    // The cache sits behind a shared_ptr so that sourced, a const method, can fill it. Copies of
    // the set share it.
    ds.m_chunks = std::make_shared<Chunks>();
    return ds;
}

QVariantList DataSet::sourced(int row) const
{
    // Row 2500 falls in run 2, at offset 500.
    const int chunk = row / kChunkRows;
    auto& kept = m_chunks->kept;
    for (int i = 0; i < kept.size(); ++i) {
        if (kept[i].first != chunk) continue;
        // A hit moves its run to the front, so the run dropped is always the least recently used
        // one.
        if (i > 0) kept.move(i, 0);
        return kept.front().second.value(row % kChunkRows);
    }
    // A miss reads the whole run. A short last run leaves later offsets empty, and QList::value
    // then gives an empty row.
    kept.prepend({chunk, m_source->read(chunk * kChunkRows, kChunkRows)});
    while (kept.size() > kChunksKept) kept.removeLast();
    return kept.front().second.value(row % kChunkRows);
}

DataSet DataSet::withColumns(const QStringList& names)
{
    QList<Column> cols;
    for (const QString& n : names) cols << Column{n, {}};
    return DataSet(cols);
}

void DataSet::reindex()
{
    m_index.clear();
    // Names win over captions: register captions first so a name overwrites them.
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_columns[i].caption.isEmpty()) m_index.insert(m_columns[i].caption.toLower(), i);
    // A column captioned Amount and another named amount: the key amount ends up pointing to the
    // named one.
    for (int i = 0; i < m_columns.size(); ++i) m_index.insert(m_columns[i].name.toLower(), i);
}

int DataSet::columnIndex(const QString& nameOrCaption) const
{
    // The key is trimmed and lowered, so " BillCode " finds BillCode.
    return m_index.value(nameOrCaption.trimmed().toLower(), -1);
}

void DataSet::addRow(QVariantList values)
{
    while (values.size() < m_columns.size()) values << QVariant();
    // Values beyond the column count are cut off.
    values.resize(m_columns.size());
    m_rows << std::move(values);
}

void DataSet::addColumn(const Column& c)
{
    m_columns << c;
    // Existing rows get a null in the new column, so every row keeps one value per column.
    for (QVariantList& r : m_rows) r << QVariant();
    reindex();
}

void DataSet::setCaptions(const QHash<QString, QString>& captions)
{
    for (Column& c : m_columns) {
        for (auto it = captions.begin(); it != captions.end(); ++it)
            if (it.key().compare(c.name, Qt::CaseInsensitive) == 0) c.caption = it.value();
    }
    reindex();
}

QVariant DataSet::normalize(const QVariant& v, bool numericColumn)
{
    // Nulls of any type become an invalid QVariant.
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Currency>()) return v;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Integers and floats become Currency whatever the column's type.
        return QVariant::fromValue(Currency::fromInt(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant::fromValue(Currency::fromDouble(v.toDouble()));
    case QMetaType::Bool:
    case QMetaType::QDateTime:
        return v;
    case QMetaType::QDate:
        // A date becomes the start of that day.
        return v.toDate().startOfDay();
    default:
        break;
    }
    const QString s = v.toString();
    // Text in a numeric column becomes Currency when it parses, else it stays text.
    if (numericColumn) {
        if (auto c = Currency::parse(s)) return QVariant::fromValue(*c);
        return s;
    }
    // SQLite keeps date-times as text; recognise the program's own storage form only.
    static const QRegularExpression dateForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2}(\\.\\d+)?)?$"));
    // The length and dash checks keep most texts away from the regular expression.
    if (s.size() >= 10 && s[4] == QLatin1Char('-') && dateForm.match(s).hasMatch()) {
        // Ten characters are a bare date. Longer forms are cut to whole seconds, dropping any
        // fraction. An impossible date, such as month 13, fails to parse and stays text.
        const QDateTime dt = s.size() == 10 ? QDate::fromString(s, QStringLiteral("yyyy-MM-dd")).startOfDay()
                                            : QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (dt.isValid()) return dt;
    }
    return s;
}

DataSet DataSet::fromQuery(QSqlQuery& query)
{
    const QSqlRecord rec = query.record();
    QList<Column> cols;
    QList<bool> numeric;
    for (int i = 0; i < rec.count(); ++i) {
        cols << Column{rec.fieldName(i), {}};
        // A column counts as numeric from its declared field type, and that decides how text
        // values in it are read.
        const int t = rec.field(i).metaType().id();
        numeric << (t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int || t == QMetaType::LongLong
                    || t == QMetaType::UInt || t == QMetaType::ULongLong);
    }
    DataSet ds(cols);
    while (query.next()) {
        QVariantList row;
        row.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i) row << normalize(query.value(i), numeric[i]);
        ds.m_rows << std::move(row);
    }
    return ds;
}

} // namespace kv::reports
