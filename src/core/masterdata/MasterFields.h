#pragma once
#include "common/Currency.h"
#include "common/RuleResult.h"
#include "db/Database.h"
#include "grid/GridColumn.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace kv::masterdata {

// What a master column holds, which decides how a dialog's text becomes its value, how a
// list shows it and how a save binds it.
enum class FieldType {
    Text,    // trimmed text, no longer than its column
    Number,  // a quantity kept in a float column (stock limits)
    Price,   // money shown in the price format (prices, the discount factor)
    Money,   // an amount shown in the money format
    Date,    // a day
    Stamp,   // the time a save happened
    Bool,
    Class,   // ClassID; a dialog shows it as "MainID)ClassName"
    Id,      // the counter that keys the row
};

// Where a save takes the column's value from; this also decides whether an insert and an
// update write it.
enum class Source {
    Input,     // the record as typed
    Operator,  // the operator's name
    Now,       // the time of the save
    Created,   // the time of the insert; updates leave it
    Zero,      // 0 when the row is made; other rules keep it afterwards (stock, balances)
    ShortCode, // the pinyin short code of the record's name
    None,      // never written here
};

// What the command line does with the field: nothing, show it in "list", or also take it
// from the records of "add" and "update" (RecordOnly: take it but not list it).
enum class Cli { None, Listed, Record, RecordOnly };

// A master column described once: the list window, the dialog's captions, the checks,
// the statements of a save and the command line all read it from here.
struct FieldSpec {
    QString column;
    QString title;          // the list column's title
    QString label;          // the dialog's caption; spaces in it only align it
    FieldType type = FieldType::Text;
    Source source = Source::Input;
    bool required = false;  // the dialog draws the caption in red
    bool listed = true;     // shown in the list window; otherwise a hidden column
    Cli cli = Cli::Record;
    QString cliName;        // the name in command-line records when not the column's
    QString select;         // what the list reads when not the column itself

    // The name messages give the field: the dialog's caption without its spaces.
    QString caption() const;
    QString nameOnCommandLine() const { return cliName.isEmpty() ? column : cliName; }
    grid::ColumnKind gridKind() const;
    bool written(bool insert) const;
    bool isMoney() const { return type == FieldType::Price || type == FieldType::Money; }
};

// The member of a kind's input struct that holds a field as the dialog shows it.
template <class I>
using Member = std::variant<std::monostate, QString I::*, QDate I::*, bool I::*, int I::*>;

template <class I>
struct MasterField : FieldSpec {
    Member<I> member;

    bool hasMember() const { return !std::holds_alternative<std::monostate>(member); }
    MasterField& labelled(const char* text) { label = QString::fromUtf8(text); return *this; }
    MasterField& mustFill() { required = true; return *this; }
    MasterField& hidden() { listed = false; return *this; }
    MasterField& onCommandLine(Cli c) { cli = c; return *this; }
};

// The rows of one table in the order its list window shows them, and what the table's
// rules need besides.
template <class I>
struct MasterFields {
    QString table;
    QString key;             // what names a row: a code, or the counter
    QString nameColumn;      // the short code is made from it; empty when there is none
    QString classTable;      // empty when the records have no class
    QString defaultSetting;  // the setting a "是否默认" column compares the name with
    QList<MasterField<I>> fields;

    const MasterField<I>* field(const QString& column) const
    {
        for (const MasterField<I>& f : fields)
            if (f.column.compare(column, Qt::CaseInsensitive) == 0) return &f;
        return nullptr;
    }
    const FieldSpec& keyField() const { return *field(key); }
    bool counterKey() const { return keyField().type == FieldType::Id; }
};

// Builds the rows of a field table: F::text("SpName", "商品名称", &I::SpName).mustFill().
template <class I>
struct FieldsOf {
    using Field = MasterField<I>;

    static Field typed(const char* column, const char* title, FieldType type, Member<I> member)
    {
        Field f;
        f.column = QString::fromLatin1(column);
        f.title = QString::fromUtf8(title);
        f.label = f.title;
        f.type = type;
        f.member = member;
        return f;
    }
    static Field text(const char* column, const char* title, QString I::*m) { return typed(column, title, FieldType::Text, m); }
    static Field number(const char* column, const char* title, QString I::*m) { return typed(column, title, FieldType::Number, m); }
    static Field price(const char* column, const char* title, QString I::*m) { return typed(column, title, FieldType::Price, m); }
    static Field money(const char* column, const char* title, QString I::*m) { return typed(column, title, FieldType::Money, m); }
    static Field date(const char* column, const char* title, QDate I::*m) { return typed(column, title, FieldType::Date, m); }
    static Field classOf(QString I::*m)
    {
        return typed("ClassID", "所属类别", FieldType::Class, m).hidden();
    }
    // The counter key: listed (hidden when the caption is not for people) and named on the
    // command line, never written.
    static Field id(const char* column, const char* title, int I::*m)
    {
        Field f = typed(column, title, FieldType::Id, m);
        f.source = Source::None;
        return f;
    }
    // A column the program fills: shown in the list, never typed.
    static Field kept(const char* column, const char* title, FieldType type, Source source)
    {
        Field f = typed(column, title, type, std::monostate{});
        f.source = source;
        f.cli = Cli::None;
        return f;
    }
    // The pinyin short code: shown, made from the name on every save.
    static Field shortCode(QString I::*m)
    {
        Field f = typed("IMCode", "拼音简码", FieldType::Text, m);
        f.source = Source::ShortCode;
        f.cli = Cli::Listed;
        return f;
    }
    // OperMan, InputDate and the time of the last change.
    static Field operatorName() { return kept("OperMan", "操作员", FieldType::Text, Source::Operator); }
    static Field created() { return kept("InputDate", "录入时间", FieldType::Stamp, Source::Created); }
    static Field changed(const char* column) { return kept(column, "最后修改时间", FieldType::Stamp, Source::Now); }
    // "是否默认": whether the record's name is the one the table's default setting names.
    // The dialog's check box and the command line's IsDefault set it; no column keeps it.
    static Field isDefault(const QString& nameColumn, bool I::*m)
    {
        Field f = typed("IfDefault", "是否默认", FieldType::Bool, m);
        f.source = Source::None;
        f.cli = Cli::RecordOnly;
        f.cliName = QStringLiteral("IsDefault");
        f.select = QStringLiteral("CASE WHEN %1=:sDefault THEN 1 ELSE 0 END").arg(nameColumn);
        return f;
    }
};

// The width of a text column of an account-set table in characters; 0 when the column is
// not text (or unknown).
int columnWidth(const QString& table, const QString& column);

// The value of a field that passed its number check; 0 for anything else.
Currency numberOf(const QString& text);
// "MainID)ClassName", or empty when the class is unknown.
QString classText(int mainId, const QString& className);
// The class of classTable (the program's own name) with that MainID, or the first of that
// name, as classText gives it; empty when there is none.
QString classTextById(db::Database& db, const QString& classTable, int mainId);
QString classTextByName(db::Database& db, const QString& classTable, const QString& className);

// A master keyed by a counter named by another of its columns (a warehouse by its name, an
// account by its number): the first key, 0 when none. Table and columns are the program's own.
int counterKeyOf(db::Database& db, const QString& table, const QString& keyColumn, const QString& column, const QString& value);
// Every row of a master table, these columns (the program's own names), in key order.
QSqlQuery masterRows(db::Database& db, const QString& table, const QStringList& columns, const QString& keyColumn);
// The same columns of the one record whose key is `key`; nullopt when there is none.
std::optional<db::Row> masterRow(db::Database& db, const QString& table, const QStringList& columns, const QString& keyColumn,
                                 const QString& key);
// The pinyin short code stored with a name: MakeIMCode(name, imMarkUnknown, 255), cut to
// the 20 characters of the IMCode columns.
QString shortCode(const QString& name);

// The operator name and time written into OperMan and the date columns of a save.
struct Stamp {
    QString operatorName;
    QDateTime now;
};

namespace detail {
QString listSelect(const QString& table, const QList<const FieldSpec*>& fields);
QString insertStatement(const QString& table, const QList<const FieldSpec*>& fields);
QString updateStatement(const QString& table, const QString& key, const QList<const FieldSpec*>& fields);
QString loadStatement(const QString& table, const QString& key, const QString& classTable);
QVariant boundValue(const FieldSpec& f, const QVariant& typed, const Stamp& stamp, const QString& name);
QVariant loadedValue(const FieldSpec& f, const db::Row& row);
RuleResult widthRefusal(const QString& table, const FieldSpec& f, const QString& value);
// Inside the caller's transaction: the class a record is written into still exists, and on
// the server it stays until that transaction ends (a class delete waits for it). Throws
// db::DbError "所属类别已不存在，请重新选择。" when it is gone.
void holdClass(db::Database& db, const QString& classTable, const db::Params& written);

template <class I>
QList<const FieldSpec*> specs(const MasterFields<I>& t)
{
    QList<const FieldSpec*> out;
    for (const MasterField<I>& f : t.fields) out << &f;
    return out;
}
} // namespace detail

// The value of a field's member: text, a date, a flag or a number; invalid without one.
template <class I>
QVariant valueOf(const I& in, const MasterField<I>& f)
{
    return std::visit([&](auto m) -> QVariant {
        if constexpr (std::is_same_v<decltype(m), std::monostate>) return {};
        else return QVariant::fromValue(in.*m);
    }, f.member);
}

template <class I>
void setValue(I& in, const MasterField<I>& f, const QVariant& v)
{
    std::visit([&](auto m) {
        if constexpr (!std::is_same_v<decltype(m), std::monostate>)
            in.*m = v.value<std::remove_reference_t<decltype(in.*m)>>();
    }, f.member);
}

// The list window's columns and statement (a "是否默认" column binds :sDefault).
template <class I>
QList<grid::Column> listColumns(const MasterFields<I>& t)
{
    QList<grid::Column> out;
    for (const FieldSpec& f : t.fields) out << grid::Column{f.column, f.title, f.gridKind(), f.listed};
    return out;
}

template <class I>
QString listSelect(const MasterFields<I>& t)
{
    return detail::listSelect(t.table, detail::specs(t));
}

// The fields "korvelta-cli <kind> list" shows and those its records may hold, by their
// command-line names.
template <class I>
QStringList commandLineColumns(const MasterFields<I>& t, bool listing)
{
    QStringList out;
    for (const FieldSpec& f : t.fields) {
        const bool shown = listing ? (f.cli == Cli::Listed || f.cli == Cli::Record)
                                   : (f.cli == Cli::Record || f.cli == Cli::RecordOnly);
        if (shown) out << f.nameOnCommandLine();
    }
    return out;
}

// The first typed text longer than its column is refused: "<caption>不能超过<n>个字符。".
template <class I>
RuleResult checkWidths(const MasterFields<I>& t, const I& in)
{
    for (const MasterField<I>& f : t.fields) {
        if (f.type != FieldType::Text || f.source != Source::Input || !f.hasMember()) continue;
        if (RuleResult r = detail::widthRefusal(t.table, f, valueOf(in, f).toString())) return r;
    }
    return RuleResult::ok();
}

// The row with that key as its dialog shows it; nullopt when there is none.
template <class I>
std::optional<I> loadRecord(db::Database& db, const MasterFields<I>& t, const QVariant& key)
{
    const auto row = db.firstRow(detail::loadStatement(t.table, t.key, t.classTable), {{QStringLiteral("key"), key}});
    if (!row) return std::nullopt;
    I in;
    // A flag no column keeps (the default record) is the kind's own business.
    for (const MasterField<I>& f : t.fields)
        if (f.hasMember() && (f.source != Source::None || f.type == FieldType::Id)) setValue(in, f, detail::loadedValue(f, *row));
    return in;
}

// The values an insert or an update binds, by column; an update binds the key for its
// WHERE, an insert binds it unless the table counts it.
template <class I>
db::Params boundParams(const MasterFields<I>& t, const I& in, const Stamp& stamp, bool insert)
{
    const MasterField<I>* name = t.nameColumn.isEmpty() ? nullptr : t.field(t.nameColumn);
    const QString nameText = name ? valueOf(in, *name).toString() : QString();
    db::Params p;
    for (const MasterField<I>& f : t.fields)
        if (f.column != t.key && f.written(insert)) p.insert(f.column, detail::boundValue(f, valueOf(in, f), stamp, nameText));
    const MasterField<I>& key = *t.field(t.key);
    if (t.counterKey()) {
        if (!insert) p.insert(t.key, valueOf(in, key));
    } else {
        p.insert(t.key, valueOf(in, key).toString().trimmed());
    }
    return p;
}

// Inserts the record (the key as the record holds it, unless the table counts it).
// Throws db::DbError.
template <class I>
void insertRecord(db::Database& db, const MasterFields<I>& t, const I& in, const Stamp& stamp)
{
    QList<const FieldSpec*> written;
    for (const MasterField<I>& f : t.fields)
        if (f.column == t.key ? !t.counterKey() : f.written(true)) written << &f;
    const db::Params params = boundParams(t, in, stamp, true);
    db::Transaction tx(db);
    detail::holdClass(db, t.classTable, params);
    db.exec(detail::insertStatement(t.table, written), params);
    tx.commit();
}

// Writes the record over the row of its key. Throws db::DbError, also when the row is gone
// (nothing changed), so a dialog never reports a lost change as saved.
template <class I>
void updateRecord(db::Database& db, const MasterFields<I>& t, const I& in, const Stamp& stamp)
{
    QList<const FieldSpec*> written;
    for (const MasterField<I>& f : t.fields)
        if (f.written(false) && f.column != t.key) written << &f;
    const db::Params params = boundParams(t, in, stamp, false);
    db::Transaction tx(db);
    detail::holdClass(db, t.classTable, params);
    if (db.exec(detail::updateStatement(t.table, t.key, written), params) == 0)
        throw db::DbError(QStringLiteral("该记录已被删除，请刷新后再试。"));
    tx.commit();
}

} // namespace kv::masterdata
