/*
 * Holds the helpers behind the master record field lists: how a FieldSpec shows in a grid and when
 * it is written, column widths from the schema, class texts of the form "MainID)ClassName", short
 * codes, and the detail functions that build list, insert, update and load statements and convert
 * values between dialog and database. A field's Source decides where its bound value comes from
 * (input, the stamp, zero or the name's short code), and its FieldType decides how typed text is
 * converted. Table and column names are spliced into the SQL text, while values are bound as
 * parameters.
 */
#include "masterdata/MasterFields.h"

#include "common/PinyinCode.h"
#include "common/TextHelpers.h"
#include "db/schema/TableDef.h"

namespace kv::masterdata {

// Labels padded with spaces for the dialog layout, such as "条  形  码", give the grid caption "条形码".
QString FieldSpec::caption() const { return QString(label).remove(QLatin1Char(' ')); }

grid::ColumnKind FieldSpec::gridKind() const
{
    using grid::ColumnKind;
    switch (type) {
    case FieldType::Text: return ColumnKind::Text;
    // Number fields show as counts; Class and Id fields hold integer keys.
    case FieldType::Number: return ColumnKind::Count;
    case FieldType::Price: return ColumnKind::Price;
    case FieldType::Money: return ColumnKind::Money;
    case FieldType::Date: return ColumnKind::Date;
    case FieldType::Stamp: return ColumnKind::DateTime;
    case FieldType::Bool: return ColumnKind::Boolean;
    case FieldType::Class:
    case FieldType::Id: return ColumnKind::Integer;
    }
    return ColumnKind::Text;
}

bool FieldSpec::written(bool insert) const
{
    // Input, operator, time and short-code fields are written on insert and update. Created and
    // Zero are written on insert only, so an edit keeps the creation time and the zero-started
    // column. None is never written.
    switch (source) {
    case Source::Input:
    case Source::Operator:
    case Source::Now:
    case Source::ShortCode: return true;
    case Source::Created:
    case Source::Zero: return insert;
    case Source::None: return false;
    }
    return false;
}

// Only Text and Code columns have a width. 0 means no limit, which is also the result for an
// unknown table or column.
int columnWidth(const QString& table, const QString& column)
{
    const db::schema::TableDef* t = db::schema::findTable(table);
    const db::schema::ColumnDef* c = t ? t->column(column) : nullptr;
    if (!c) return 0;
    using db::schema::ColumnType;
    return (c->type == ColumnType::Text || c->type == ColumnType::Code) ? c->length : 0;
}

// Unparsable text, the empty string included, gives a default-constructed Currency.
Currency numberOf(const QString& text) { return Currency::parse(text).value_or(Currency()); }

QString classText(int mainId, const QString& className)
{
    // A zero or negative id or a null name gives an empty text; otherwise (3, " Drinks ") gives
    // "3)Drinks".
    if (mainId <= 0 || className.isNull()) return {};
    return QString::number(mainId) + QLatin1Char(')') + className.trimmed();
}

namespace {

QString classTextOf(const std::optional<db::Row>& r)
{
    if (!r) return {};
    return classText(r->integer(QStringLiteral("MainID")), r->rawText(QStringLiteral("ClassName")));
}

} // namespace

QString classTextById(db::Database& db, const QString& classTable, int mainId)
{
    // classTable is spliced into the statement text and only the id is bound.
    return classTextOf(db.firstRow(QStringLiteral("SELECT MainID, ClassName FROM %1 WHERE MainID=:iID").arg(classTable),
                                   {{QStringLiteral("iID"), mainId}}));
}

QString classTextByName(db::Database& db, const QString& classTable, const QString& className)
{
    // When several classes share a name, the lowest MainID is taken.
    return classTextOf(db.firstRow(QStringLiteral("SELECT MainID, ClassName FROM %1 WHERE ClassName=:sName ORDER BY MainID LIMIT 1").arg(classTable),
                                   {{QStringLiteral("sName"), className}}));
}

int counterKeyOf(db::Database& db, const QString& table, const QString& keyColumn, const QString& column, const QString& value)
{
    // Returns the smallest key holding that value; toInt gives 0 when no row matches.
    return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=:sName ORDER BY %1 LIMIT 1").arg(keyColumn, table, column),
                     {{QStringLiteral("sName"), value}})
        .toInt();
}

QSqlQuery masterRows(db::Database& db, const QString& table, const QStringList& columns, const QString& keyColumn)
{
    return db.cursor(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns.join(QLatin1Char(',')), table, keyColumn));
}

std::optional<db::Row> masterRow(db::Database& db, const QString& table, const QStringList& columns, const QString& keyColumn,
                                 const QString& key)
{
    return db.firstRow(QStringLiteral("SELECT %1 FROM %2 WHERE %3=:sKey").arg(columns.join(QLatin1Char(',')), table, keyColumn),
                       {{QStringLiteral("sKey"), key}});
}

QString shortCode(const QString& name)
{
    // The code is cut to the width of ZlSpInfo.IMCode for every record kind, and a width of 0 from
    // an unknown column leaves an empty code.
    return MakeIMCode(name, imMarkUnknown, 255).left(columnWidth(QStringLiteral("ZlSpInfo"), QStringLiteral("IMCode")));
}

namespace detail {

namespace {

// Only typed money is rounded in SQL: a Price input field SpPrice binds as ROUND(:SpPrice, 4). The
// parameter is named after the column in both cases.
QString placeholder(const FieldSpec& f)
{
    // Money is stored as the four decimals Currency keeps, on both engines.
    return f.isMoney() && f.source == Source::Input ? QStringLiteral("ROUND(:%1, 4)").arg(f.column) : QLatin1Char(':') + f.column;
}

} // namespace

QString listSelect(const QString& table, const QList<const FieldSpec*>& fields)
{
    QStringList columns;
    // A field with its own select expression is aliased to its column, so rows are read back by
    // column name.
    for (const FieldSpec* f : fields) columns << (f->select.isEmpty() ? f->column : f->select + QStringLiteral(" AS ") + f->column);
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table);
}

QString insertStatement(const QString& table, const QList<const FieldSpec*>& fields)
{
    QStringList columns, values;
    for (const FieldSpec* f : fields) {
        columns << f->column;
        values << placeholder(*f);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString updateStatement(const QString& table, const QString& key, const QList<const FieldSpec*>& fields)
{
    QStringList sets;
    for (const FieldSpec* f : fields) sets << f->column + QLatin1Char('=') + placeholder(*f);
    // The WHERE uses the parameter named after the key column, as in WHERE SpCode=:SpCode.
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3=:%3").arg(table, sets.join(QStringLiteral(", ")), key);
}

QString loadStatement(const QString& table, const QString& key, const QString& classTable)
{
    // With a class table, the LEFT JOIN adds ClassName and still returns the record when its class
    // row is gone.
    if (classTable.isEmpty()) return QStringLiteral("SELECT * FROM %1 WHERE %2=:key").arg(table, key);
    return QStringLiteral("SELECT t.*, c.ClassName FROM %1 t LEFT JOIN %2 c ON c.MainID=t.ClassID WHERE t.%3=:key")
        .arg(table, classTable, key);
}

QVariant boundValue(const FieldSpec& f, const QVariant& typed, const Stamp& stamp, const QString& name)
{
    switch (f.source) {
    // Stamp, zero and short-code sources ignore what was typed; the short code comes from the
    // record's name, not from its IMCode field.
    case Source::Operator: return stamp.operatorName;
    case Source::Now:
    case Source::Created: return stamp.now;
    case Source::Zero: return 0;
    case Source::ShortCode: return shortCode(name.trimmed());
    case Source::None:
    case Source::Input: break;
    }
    switch (f.type) {
    case FieldType::Text: return typed.toString().trimmed();
    // Number fields are parsed like prices and bound as double; unparsable text binds as the
    // default Currency's value.
    case FieldType::Number: return numberOf(typed.toString()).toDouble();
    case FieldType::Price:
    case FieldType::Money: return QVariant::fromValue(numberOf(typed.toString()));
    case FieldType::Class: return GetLeadID(typed.toString());
    case FieldType::Date:
    case FieldType::Stamp:
    case FieldType::Bool:
    case FieldType::Id: break;
    }
    // Dates, stamps, booleans and ids pass through as typed.
    return typed;
}

QVariant loadedValue(const FieldSpec& f, const db::Row& row)
{
    switch (f.type) {
    case FieldType::Text: return row.text(f.column);
    case FieldType::Number:
    case FieldType::Price:
    // Number fields load as money text, the same text form as prices.
    case FieldType::Money: return row.money(f.column).toString();
    case FieldType::Date: return row.date(f.column);
    case FieldType::Stamp: return row.dateTime(f.column);
    case FieldType::Bool: return row.boolean(f.column);
    // rawText keeps a NULL ClassName null, so a class missing from the LEFT JOIN gives an empty
    // text instead of something like "3)".
    case FieldType::Class: return classText(row.integer(f.column), row.rawText(QStringLiteral("ClassName")));
    case FieldType::Id: return row.integer(f.column);
    }
    return {};
}

void holdClass(db::Database& db, const QString& classTable, const db::Params& written)
{
    // Nothing is locked unless the fields have a class table and the written parameters carry
    // ClassID.
    if (classTable.isEmpty() || !written.contains(QStringLiteral("ClassID"))) return;
    // The share lock lets others use the class at the same time and makes its delete wait
    // until this record is stored (or, when the delete came first, finds the row gone).
    const QString lock = db.isSqlite() ? QString() : QStringLiteral(" FOR KEY SHARE");
    // SQLite gets no lock clause; on other engines FOR KEY SHARE holds the class row until the
    // caller's transaction ends.
    if (!db.exists(QStringLiteral("SELECT MainID FROM %1 WHERE MainID = :iClass%2").arg(classTable, lock),
                   {{QStringLiteral("iClass"), written.value(QStringLiteral("ClassID"))}}))
        throw db::DbError(QStringLiteral("所属类别已不存在，请重新选择。"));
}

RuleResult widthRefusal(const QString& table, const FieldSpec& f, const QString& value)
{
    // The width counts characters of the trimmed value, so outer spaces do not count, and a width
    // of 0 skips the length check.
    const int width = columnWidth(table, f.column);
    if (width > 0 && value.trimmed().size() > width)
        return RuleResult::refuse(f.column, QStringLiteral("%1不能超过%2个字符。").arg(f.caption()).arg(width));
    // Notes are typed in a multi-line box; every other text is one line.
    if (hasControlCharacters(value, f.column.endsWith(QLatin1String("Note"))))
        return RuleResult::refuse(f.column, controlCharacterText(f.caption()));
    return RuleResult::ok();
}

} // namespace detail

} // namespace kv::masterdata
