// korvelta-cli goods|partners|employees|warehouses|fees|banks ...: master data through the
// record rules of the program's dialogs (the same checks, questions and messages).

#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/GoodsUnitRecords.h"
#include "cli/InputRecords.h"
#include "cli/TableOutput.h"
#include "db/AfterCommitFailure.h"
#include "masterdata/ClassTree.h"
#include "masterdata/BankAccounts.h"
#include "masterdata/Employees.h"
#include "masterdata/FeeItems.h"
#include "masterdata/Goods.h"
#include "masterdata/Partners.h"
#include "masterdata/Warehouses.h"
#include "masterdata/WorkbookImport.h"

#include <QFileInfo>

namespace kv::cli {

using masterdata::Mode;

namespace {

// Used only for workbooks; without it the first sheet that workbookSheets returns is read.
const QCommandLineOption sheetOption(QStringLiteral("sheet"), QStringLiteral("工作簿中要导入的工作表（默认为第一个）。"), QStringLiteral("name"));
const QCommandLineOption mapOption(QStringLiteral("map"),
                                   QStringLiteral("字段与工作表列的对应，如“商品编码=编号,SpName=品名”；未给出的字段按列名对应。"),
                                   QStringLiteral("pairs"));
const QCommandLineOption classOption(QStringLiteral("class"), QStringLiteral("全部导入行的所属类别（MainID 或类别名称）。"),
                                     QStringLiteral("class"));
const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("全部导入行的使用状态（默认为第一个可选值）。"),
                                     QStringLiteral("state"));
// Applied to Choice targets whose column ends in "Sex"; every other Choice target takes its value
// from `--state`.
const QCommandLineOption sexOption(QStringLiteral("sex"), QStringLiteral("全部导入职员的性别（男性、女性或未知，默认男性）。"),
                                   QStringLiteral("sex"));

// Read as an integer MainID by addClass; text that is not a number becomes 0.
const QCommandLineOption parentOption(QStringLiteral("parent"), QStringLiteral("上级类别的 MainID（默认为顶层类别）。"),
                                      QStringLiteral("id"));

// Compared after trimming and ignoring case; any other text, including empty text, "0" and
// "false", gives false.
bool truthy(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") || t == QStringLiteral("是");
}

// Empty text or "1.5" is not an integer, and the error names the record's file, line and field.
int numberIn(const InputRecord& r, const QString& field)
{
    bool ok = false;
    const int v = r.text(field).toInt(&ok);
    if (!ok) throw CliError(QStringLiteral("%1：应为整数").arg(r.where(field)));
    return v;
}

// "MainID)ClassName" from ClassID or ClassName of the record, as the dialog's class field holds it.
QString classTextOf(db::Database& db, const QString& classTable, const InputRecord& r, const QString& current)
{
    // A non-empty ClassID wins over ClassName. When neither is given, the record keeps its current
    // class, so an update leaves it unchanged. An empty lookup result means the class does not
    // exist.
    QString text;
    if (r.has(QStringLiteral("ClassID")) && !r.text(QStringLiteral("ClassID")).isEmpty()) {
        text = masterdata::classTextById(db, classTable, numberIn(r, QStringLiteral("ClassID")));
        if (text.isEmpty()) throw CliError(QStringLiteral("%1：类别不存在").arg(r.where(QStringLiteral("ClassID"))));
    } else if (r.has(QStringLiteral("ClassName")) && !r.text(QStringLiteral("ClassName")).isEmpty()) {
        text = masterdata::classTextByName(db, classTable, r.text(QStringLiteral("ClassName")));
        if (text.isEmpty()) throw CliError(QStringLiteral("%1：类别不存在").arg(r.where(QStringLiteral("ClassName"))));
    } else {
        return current;
    }
    return text;
}

// One kind of master record as the command line sees it: its commands and rights, the
// kind's field table and rules, and what a new record starts with.
template <class I>
struct MasterRecordInfo {
    QString group;            // "goods"
    QString noun;             // "商品"
    QString menuItem;         // "mmSpInfo"
    // Held by pointer, not copied: the rules object must outlive every command built from this
    // info, since classedInfo's prepareNew also refers into its fields.
    const masterdata::MasterRules<I>* rules;
    QString nameColumn = {};  // besides a counter key, what update may name a record by
    // When true, commandsOf adds an import command that dereferences importKind, so importKind
    // must then be set.
    bool importable = false;
    std::optional<masterdata::MasterKind> importKind = {};
    std::function<void(Tdm&, I&)> prepareNew = {}; // what the dialog shows on opening
    // Fields a record holds beyond the table's (a goods' Units): checked before the record
    // is stored (store false, key empty for a new one) and stored after it with its key.
    QStringList extraColumns = {};
    std::function<void(Tdm&, const I&, const QString& key, const InputRecord&, bool store)> extra = {};

    const masterdata::MasterFields<I>& fields() const { return rules->fields; }
    QString keyColumn() const { return fields().key; }
    // Every field a record may hold; a class may also be given by its name.
    QStringList columns() const
    {
        // These are the columns checkColumns accepts and respells, and the same list appears in
        // the add command's help.
        QStringList out = masterdata::commandLineColumns(fields(), false);
        if (!fields().classTable.isEmpty()) out << QStringLiteral("ClassName");
        return out + extraColumns;
    }
};

// Sets the fields the record holds: texts as written, a date as yyyy-mm-dd, a flag as
// 1/true/yes/是, the class by ClassID or ClassName.
template <class I>
void fill(Tdm& dm, const masterdata::MasterFields<I>& t, I& in, const InputRecord& r)
{
    using masterdata::FieldType;
    // Only fields marked Record or RecordOnly are read. A Class field is set even when the record
    // names no class, because classTextOf then returns the current value. Fields the record does
    // not hold are left as loaded or prepared, which is how update changes only the given fields.
    for (const masterdata::MasterField<I>& f : t.fields) {
        if (f.cli != masterdata::Cli::Record && f.cli != masterdata::Cli::RecordOnly) continue;
        const QString name = f.nameOnCommandLine();
        if (f.type == FieldType::Class) {
            masterdata::setValue(in, f, classTextOf(dm.con(), t.classTable, r, masterdata::valueOf(in, f).toString()));
        } else if (f.type == FieldType::Id || !r.has(name)) {
            continue; // a counter only names the record update changes
        } else if (f.type == FieldType::Date) {
            // Only ISO dates parse, so empty text or "2024/1/2" is refused rather than stored as a
            // null date.
            const QDate d = QDate::fromString(r.text(name), Qt::ISODate);
            if (!d.isValid()) throw CliError(QStringLiteral("%1：日期应写作 yyyy-mm-dd").arg(r.where(name)));
            masterdata::setValue(in, f, d);
        } else if (f.type == FieldType::Bool) {
            masterdata::setValue(in, f, truthy(r.text(name)));
        } else {
            masterdata::setValue(in, f, r.text(name));
        }
    }
}

// A rule's questions are answered Yes with --yes; otherwise the first one stops the command.
RuleResult answered(bool yes, const std::function<RuleResult(const Answers&)>& rule)
{
    // Each question the rule asks is answered once and the rule is run again. For example, a rule
    // that asks A, then B, then passes is called three times. The loop stops when a key repeats,
    // so a rule that keeps asking the same question cannot loop forever. Without `--yes` the first
    // question is returned as it is.
    Answers answers;
    RuleResult r = rule(answers);
    while (yes && r.asks() && !answers.contains(r.key)) {
        answers.insert(r.key);
        r = rule(answers);
    }
    return r;
}

CliError refusalOf(const RuleResult& r, const InputRecord& record)
{
    // The position includes the field the rule result names, when it names one.
    const QString where = record.where(r.field);
    if (r.asks()) return CliError(QStringLiteral("%1：%2（加 --yes 回答“是”）").arg(where, r.message), CliError::Refused);
    return CliError(QStringLiteral("%1：%2").arg(where, r.message), CliError::Refused);
}

// The three masters keyed by a counter are named by it, or by their name on update.
int idOf(db::Database& db, const InputRecord& r, const QString& idColumn, const QString& nameColumn, const QString& table)
{
    // A non-empty counter column wins. Otherwise the name column is looked up, and with neither
    // the result is 0, which the caller then passes to load as "0".
    if (r.has(idColumn) && !r.text(idColumn).isEmpty()) return numberIn(r, idColumn);
    if (r.has(nameColumn))
        return masterdata::counterKeyOf(db, table, idColumn, nameColumn, r.text(nameColumn));
    return 0;
}

template <class I>
void writeRecords(CommandContext& c, const MasterRecordInfo<I>& info, Mode mode, const QString& control)
{
    // All records are read and their columns checked before the transaction opens. Inside it, each
    // record is loaded or prepared, filled, checked, checked again by extra, saved, and its extra
    // stored. A throw from any record leaves the scope before commit, so either every record is
    // stored or none is.
    Session& s = c.session();
    s.require(info.menuItem, control);
    QList<InputRecord> records = readRecords(c.args[0], nullptr);
    checkColumns(records, info.columns());
    const masterdata::MasterFields<I>& t = info.fields();
    QStringList keys;
    QString notice;
    {
        db::Transaction tx = s.db().transaction();
        for (const InputRecord& r : records) {
            I in;
            if (mode == Mode::Edit) {
                // Masters keyed by a counter may be named by id or by name; the others only by the
                // key column's text.
                const QString key = t.counterKey() ? QString::number(idOf(s.db(), r, t.key, info.nameColumn, t.table)) : r.text(t.key);
                auto loaded = info.rules->load(s.tdm(), key);
                if (!loaded) throw CliError(QStringLiteral("%1：%2不存在").arg(r.where(t.key), info.noun));
                in = *loaded;
            } else if (info.prepareNew) {
                info.prepareNew(s.tdm(), in);
            }
            fill(s.tdm(), t, in, r);
            const RuleResult checked =
                answered(c.prompter.answerYes(), [&](const Answers& answers) { return info.rules->check(s.tdm(), in, mode, answers); });
            if (checked) throw refusalOf(checked, r);
            // Called first with store false and, for a new record, an empty key, so its fields are
            // refused before the record itself is saved.
            if (info.extra) info.extra(s.tdm(), in, mode == Mode::Edit ? r.text(t.key) : QString(), r, false);
            if (mode == Mode::Add) {
                keys << info.rules->saveNew(s.tdm(), in);
            } else {
                info.rules->saveEdited(s.tdm(), in);
                keys << r.text(t.key);
            }
            // The second call gets the key just reported, which for a new record is the one
            // saveNew returned.
            if (info.extra) info.extra(s.tdm(), in, keys.last(), r, true);
        }
        // Logged inside the transaction, before commit, with the count and every key.
        s.log(QStringLiteral("%1%2 %3 条：%4").arg(mode == Mode::Add ? QStringLiteral("新增") : QStringLiteral("修改"), info.noun)
                  .arg(keys.size()).arg(keys.join(QLatin1Char(','))));
        // An AfterCommitFailure leaves the records stored: the keys are still said, and the
        // failure's message goes to standard error after them.
        try {
            tx.commit();
        } catch (const db::AfterCommitFailure& e) {
            // The records are stored: they are reported as such, the setting as not written.
            notice = e.message();
        }
    }
    for (const QString& k : keys) c.say(k);
    if (!notice.isEmpty()) c.io.err << notice << Qt::endl;
}

// A stored value as the listing prints it: numbers as Currency (the server hands NUMERIC
// over as text, SQLite as a number), flags, days and times as such.
QVariant listedValue(masterdata::FieldType type, const QVariant& v)
{
    using masterdata::FieldType;
    // A null stays an empty variant, so a missing value prints as empty on either engine rather
    // than as 0 or false.
    if (v.isNull()) return {};
    switch (type) {
    case FieldType::Number:
    case FieldType::Price:
    // Currency::fromVariant takes both the server's text and SQLite's number, so 12.50 prints
    // alike from either.
    case FieldType::Money: return QVariant::fromValue(Currency::fromVariant(v));
    case FieldType::Bool: return db::toBool(v);
    case FieldType::Date: return db::toDateTime(v).date();
    case FieldType::Stamp: return db::toDateTime(v);
    case FieldType::Class:
    case FieldType::Id: return v.toLongLong();
    default: return v.toString().trimmed();
    }
}

// Each listed column's type, so that both engines print the same text for the same value.
template <class I>
QList<masterdata::FieldType> columnTypes(const masterdata::MasterFields<I>& fields, const QStringList& columns)
{
    // Each column is matched by its command-line name; a column no field claims is printed as
    // Text.
    QList<masterdata::FieldType> types;
    for (const QString& name : columns) {
        masterdata::FieldType type = masterdata::FieldType::Text;
        for (const masterdata::MasterField<I>& f : fields.fields)
            if (f.nameOnCommandLine() == name) {
                type = f.type;
                break;
            }
        types << type;
    }
    return types;
}

template <class I>
void listRecords(CommandContext& c, const MasterRecordInfo<I>& info)
{
    Session& s = c.session();
    s.require(info.menuItem);
    const QStringList columns = masterdata::commandLineColumns(info.fields(), true);
    const QList<masterdata::FieldType> types = columnTypes(info.fields(), columns);
    TableWriter out(c.io.out, columns, c.format());
    QSqlQuery rows = masterdata::masterRows(s.db(), info.fields().table, columns, info.keyColumn());
    // Sized once and refilled for every row, so each row passes the same number of values as there
    // are columns.
    QVariantList values(columns.size());
    while (rows.next()) {
        // types.value falls back to Text for any index past the end of the type list.
        for (int i = 0; i < columns.size(); ++i) values[i] = listedValue(types.value(i, masterdata::FieldType::Text), rows.value(i));
        out.row(values);
    }
    out.finish();
}

// Only "xls" and "xlsx" (any case) count as workbooks; .csv, .json or a name with no suffix go
// through writeRecords.
bool isWorkbook(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx");
}

// "goods import book.xls --sheet 商品 --class 饮料": the import window's rule, with the class
// and fixed values given once for every row.
void importWorkbook(CommandContext& c, masterdata::MasterKind kind, const QString& menuItem)
{
    using namespace masterdata;
    Session& s = c.session();
    // Needs the same control, "btnPrint", as the record-file import path in commandsOf.
    s.require(menuItem, QStringLiteral("btnPrint"));
    const QString file = c.args[0];
    const ImportInfo& info = importInfo(kind);
    WorkbookSheet sheet;
    try {
        const QStringList sheets = workbookSheets(file);
        // A workbook with no sheets gives an empty name, which readWorkbookSheet then handles.
        const QString name = c.isSet(sheetOption) ? c.value(sheetOption) : sheets.value(0);
        sheet = readWorkbookSheet(file, name);
    } catch (const std::runtime_error& e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
    const QStringList names = sheetColumnNames(sheet);
    // Columns are first matched by name; the `--map` pairs are then applied over that guess, and a
    // bad pair is a usage error.
    ImportMapping mapping = guessMapping(info, names);
    if (const RuleResult r = mapByNames(info, names, c.value(mapOption), mapping)) throw CliError(r.message, CliError::Usage);
    const QString classTable = masterTable(kind).classTable;
    if (c.isSet(classOption)) {
        const QString given = c.value(classOption).trimmed();
        bool isId = false;
        // Text that parses as an integer is taken as a MainID, so a class whose name is only
        // digits, such as "2024", can be given only by its id.
        const int id = given.toInt(&isId);
        const QString text = isId ? classTextById(s.db(), classTable, id) : classTextByName(s.db(), classTable, given);
        if (text.isEmpty()) throw CliError(QStringLiteral("类别不存在：%1").arg(given), CliError::Refused);
        mapping.classText = text;
    }
    for (const ImportTarget& t : info.targets) {
        if (t.source != ImportSource::Choice) continue;
        const QCommandLineOption& option = t.column.endsWith(QLatin1String("Sex")) ? sexOption : stateOption;
        // Without the option the first choice is used; a given value must be one of the choices
        // exactly, after trimming.
        const QString chosen = c.isSet(option) ? c.value(option).trimmed() : t.choices.first();
        if (!t.choices.contains(chosen))
            throw CliError(QStringLiteral("%1只能是%2：%3").arg(t.caption, t.choices.join(QStringLiteral("、")), chosen), CliError::Usage);
        mapping.choices.insert(t.column, chosen);
    }
    // An empty sheet is refused by the import itself, naming the sheet.
    if (const RuleResult r = checkImportMapping(info, mapping); r && sheet.rows.size() > 1) {
        // A missing class column gets the `--class` hint; any other gap names the field's caption
        // and the sheet, and suggests `--map`.
        if (r.field == QLatin1String("ClassID")) throw CliError(QStringLiteral("请用 --class 指定全部导入行的所属类别。"), CliError::Usage);
        throw CliError(QStringLiteral("%1（工作表“%2”的第一行中没有“%3”列，可用 --map 指定）").arg(r.message, sheet.name, info.target(r.field)->caption),
                       CliError::Usage);
    }
    ImportSummary summary;
    // importSheet fills summary, and its message is what the command says on success.
    const RuleResult r = answered(c.prompter.answerYes(), [&](const Answers& answers) {
        return importSheet(s.tdm(), kind, file, sheet, mapping, answers, &summary);
    });
    if (r.asks()) throw CliError(r.message + QStringLiteral("（加 --yes 回答“是”）"), CliError::Refused);
    if (r) throw CliError(r.message, CliError::Refused);
    c.say(summary.message);
}

template <class I>
QList<Command> commandsOf(const MasterRecordInfo<I>& info)
{
    const QString fields = QStringLiteral("字段：") + info.columns().join(QLatin1Char(','));
    // Each lambda captures info by value, so the commands keep their own copy after commandsOf
    // returns.
    QList<Command> out{
        {info.group, QStringLiteral("add"), QStringLiteral("<file>"),
         QStringLiteral("从 .json/.csv/.xlsx 文件新增%1，按资料窗口的规则检查；全部成功才写入。%2").arg(info.noun, fields), {},
         [info](CommandContext& c) { writeRecords(c, info, Mode::Add, QStringLiteral("btnAdd")); }},
        {info.group, QStringLiteral("update"), QStringLiteral("<file>"),
         QStringLiteral("按 %1 修改已有的%2，只改文件中给出的字段；全部成功才写入。").arg(info.keyColumn(), info.noun), {},
         [info](CommandContext& c) { writeRecords(c, info, Mode::Edit, QStringLiteral("btnMod")); }},
        {info.group, QStringLiteral("list"), QString(), QStringLiteral("列出全部%1。").arg(info.noun), {formatOption()},
         [info](CommandContext& c) { listRecords(c, info); }},
    };
    if (info.importable)
        out << Command{info.group, QStringLiteral("import"), QStringLiteral("<file>"),
                       QStringLiteral("从带标题行的 .csv/.json 导入%1（同 add），或从 .xls/.xlsx 工作簿按导入窗口的规则导入：一个类别和状态用于全部行，"
                                      "列按 --map 或列名对应，全部成功才写入（需要“导入”的权限）。").arg(info.noun),
                       {sheetOption, mapOption, classOption, stateOption, sexOption},
                       [info](CommandContext& c) {
                           // A workbook goes through the import window's rules; any other file is
                           // added exactly as `add` would add it, but under the "btnPrint"
                           // control.
                           if (isWorkbook(c.args[0])) importWorkbook(c, *info.importKind, info.menuItem);
                           else writeRecords(c, info, Mode::Add, QStringLiteral("btnPrint"));
                       }};
    return out;
}

// The three masters with a code, a class and a pinyin short code (goods, partners,
// employees) can be imported; a new one starts with the next automatic code the dialog
// shows (drawn again on save).
template <class I>
MasterRecordInfo<I> classedInfo(const char* group, const char* noun, const char* menuItem, const masterdata::MasterRules<I>& rules,
                                const char* codePrefix, QString I::*code, masterdata::MasterKind kind)
{
    // The name column stays empty, so update names these records only by their key column.
    MasterRecordInfo<I> s{QString::fromUtf8(group), QString::fromUtf8(noun), QString::fromLatin1(menuItem), &rules};
    s.importable = true;
    s.importKind = kind;
    // The new code is drawn from the table's key column with the kind's prefix, such as "S" for
    // goods.
    s.prepareNew = [&t = rules.fields, code, prefix = QString::fromLatin1(codePrefix)](Tdm& dm, I& in) {
        in.*code = dm.GetAutoCode(t.table, t.key, prefix);
    };
    return s;
}

MasterRecordInfo<masterdata::GoodsInput> goodsInfo()
{
    using I = masterdata::GoodsInput;
    MasterRecordInfo<I> s = classedInfo<I>("goods", "商品", "mmSpInfo", masterdata::goodsRules(), "S", &I::SpCode,
                                           masterdata::MasterKind::Goods);
    // Units is accepted as an extra column; goodsUnitsOfRecord checks the units and then stores
    // them under the goods' key.
    s.extraColumns = {QStringLiteral("Units")};
    s.extra = goodsUnitsOfRecord;
    return s;
}

// "goods show <code>": the goods' record as the listing prints it, with its units.
void showGoods(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmSpInfo"));
    const auto& fields = masterdata::goodsFields();
    const QStringList columns = masterdata::commandLineColumns(fields, true);
    // The code is trimmed before lookup, and the same trimmed text appears in the refusal when no
    // row is found.
    const auto row = masterdata::masterRow(s.db(), fields.table, columns, QStringLiteral("SpCode"), c.args[0].trimmed());
    if (!row) throw CliError(QStringLiteral("商品不存在：%1").arg(c.args[0].trimmed()), CliError::Refused);
    const QList<masterdata::FieldType> types = columnTypes(fields, columns);
    QVariantMap values;
    for (int i = 0; i < columns.size(); ++i) values.insert(columns[i], listedValue(types[i], row->value(i)));
    values.insert(QStringLiteral("Units"), goodsUnitsValue(s.tdm(), row->text(QStringLiteral("SpCode"))));
    // jsonObject is given the column order explicitly, with Units last, rather than relying on the
    // map's own key order.
    c.say(QString::fromUtf8(jsonObject(columns + QStringList{QStringLiteral("Units")}, values)));
}

MasterRecordInfo<masterdata::EmployeeInput> employeeInfo()
{
    using I = masterdata::EmployeeInput;
    MasterRecordInfo<I> s = classedInfo<I>("employees", "职员", "mmEmp", masterdata::employeeRules(), "E", &I::EmpCode,
                                                      masterdata::MasterKind::Employee);
    // Copies the classed prepareNew, so the new employee gets the next code first and then today's
    // date as EmpInDate.
    s.prepareNew = [prepare = s.prepareNew](Tdm& dm, I& in) {
        prepare(dm, in);
        in.EmpInDate = app::Clock::today();
    };
    return s;
}

template <class I>
MasterRecordInfo<I> countedInfo(const char* group, const char* noun, const char* menuItem, const masterdata::MasterRules<I>& rules,
                                const char* nameColumn)
{
    // Not importable and without prepareNew, so these records start empty; nameColumn lets update
    // name a record by that column.
    return {QString::fromUtf8(group), QString::fromUtf8(noun), QString::fromLatin1(menuItem), &rules, QString::fromLatin1(nameColumn)};
}

// "classes add <goods|partners|employees> <name>": the class window's add commands.
void addClass(CommandContext& c)
{
    // Maps each kind to its class table (first) and to the right that require checks (second).
    static const QHash<QString, std::pair<QString, QString>> tables = {
        {QStringLiteral("goods"), {QStringLiteral("ZlSpClass"), QStringLiteral("mmSpClass")}},
        {QStringLiteral("partners"), {QStringLiteral("ZlCustomClass"), QStringLiteral("mmCustomClass")}},
        {QStringLiteral("employees"), {QStringLiteral("ZlEmployeeClass"), QStringLiteral("mmEmpClass")}}};
    const auto it = tables.constFind(c.args[0]);
    if (it == tables.cend()) throw CliError(QStringLiteral("类别只有 goods、partners、employees 三种：%1").arg(c.args[0]), CliError::Usage);
    Session& s = c.session();
    s.require(it->second);
    const QString table = it->first;
    const ClassTreeData tree = ClassTreeData::read(s.db(), table);
    ClassSelection parent = ClassSelection::root();
    if (c.isSet(parentOption)) {
        // An index of 0 or below is refused, so `--parent` cannot name the root or an unknown id.
        const int index = tree.indexOfKey(c.value(parentOption).toInt());
        if (index <= 0) throw CliError(QStringLiteral("上级类别不存在：%1").arg(c.value(parentOption)));
        parent = tree.selection(index);
    }
    // Below the root "所有类别" a new class is a top-level one.
    if (const RuleResult r = AddSubClass(s.db(), table, parent, c.args[1]))
        throw CliError(r.message.isEmpty() ? QStringLiteral("没有新增类别") : r.message, CliError::Refused);
    // The id printed is that of the newest class with the trimmed name, which is the one just
    // added.
    const int id = newestClassNamed(s.db(), table, c.args[1].trimmed());
    s.log(QStringLiteral("新增类别 %1").arg(c.args[1].trimmed()));
    c.say(QString::number(id));
}

void listClasses(CommandContext& c)
{
    static const QHash<QString, std::pair<QString, QString>> tables = {
        {QStringLiteral("goods"), {QStringLiteral("ZlSpClass"), QStringLiteral("mmSpClass")}},
        {QStringLiteral("partners"), {QStringLiteral("ZlCustomClass"), QStringLiteral("mmCustomClass")}},
        {QStringLiteral("employees"), {QStringLiteral("ZlEmployeeClass"), QStringLiteral("mmEmpClass")}}};
    const auto it = tables.constFind(c.args[0]);
    if (it == tables.cend()) throw CliError(QStringLiteral("类别只有 goods、partners、employees 三种：%1").arg(c.args[0]), CliError::Usage);
    Session& s = c.session();
    s.require(it->second);
    // The three column names also serve as the keys of each row's map, so the rows always match
    // the header.
    Table t{{QStringLiteral("MainID"), QStringLiteral("ParentID"), QStringLiteral("ClassName")}, {}};
    for (const db::Row& r : classRows(s.db(), it->first))
        t.rows << QVariantMap{{t.columns[0], r.integer(QStringLiteral("MainID"))},
                              {t.columns[1], r.integer(QStringLiteral("ParentID"))},
                              {t.columns[2], r.text(QStringLiteral("ClassName"))}};
    writeTable(c.io.out, t, c.format());
}

} // namespace

QList<Command> masterDataCommands()
{
    using namespace masterdata;
    QList<Command> out;
    // Goods, partners and employees get their automatic-code prefixes here; the other three
    // masters are named by the given column on update.
    out << commandsOf(goodsInfo())
        << commandsOf(classedInfo("partners", "往来单位", "mmCustom", partnerRules(), "K", &PartnerInput::CusCode, MasterKind::Partner))
        << commandsOf(employeeInfo())
        << commandsOf(countedInfo("warehouses", "仓库", "mmCkInfo", warehouseRules(), "CKName"))
        << commandsOf(countedInfo("fees", "费用项目", "mmFeeClass", feeItemRules(), "FeeName"))
        << commandsOf(countedInfo("banks", "银行帐户", "mmBank", bankRules(), "BankCode"));
    out << Command{QStringLiteral("goods"), QStringLiteral("show"), QStringLiteral("<code>"),
                   QStringLiteral("显示一个商品的资料及其辅助单位（JSON）。"), {}, showGoods};
    out << Command{QStringLiteral("classes"), QStringLiteral("add"), QStringLiteral("<goods|partners|employees> <name>"),
                   QStringLiteral("新增商品、往来单位或职员的类别，打印新类别的 MainID。"), {parentOption}, addClass};
    out << Command{QStringLiteral("classes"), QStringLiteral("list"), QStringLiteral("<goods|partners|employees>"),
                   QStringLiteral("列出类别。"), {formatOption()}, listClasses};
    return out;
}

} // namespace kv::cli
