/*
 * Imports the rows of one workbook sheet as goods, partner or employee master records. importInfo
 * gives each kind's window texts and targets; sheetColumnNames, guessMapping, mapByNames and
 * importClassChoices build an ImportMapping from sheet columns, one class and fixed choices.
 * checkImportMapping then checks that mapping, and importSheet hands it to importRows with the
 * kind's rules and extra steps. importRows reads and validates every row first, refuses codes
 * repeated in the sheet or already stored, and only then inserts all rows in one transaction, with
 * a SysLog entry written before the commit.
 */
#include "masterdata/WorkbookImport.h"

#include "session/SysLog.h"
#include "app/AppContext.h"
#include "common/SheetDates.h"
#include "session/Tdm.h"
#include "masterdata/Employees.h"
#include "masterdata/Goods.h"
#include "masterdata/GoodsUnitColumns.h"
#include "masterdata/Partners.h"

#include <QFileInfo>
#include <QSet>

namespace kv::masterdata {

namespace {

// A target fed from a sheet column; a non-empty missing text makes it required.
ImportTarget cell(const char* column, const char* caption, const char* missing = "")
{
    return {QString::fromLatin1(column), QString::fromUtf8(caption), ImportSource::Cell, QString::fromUtf8(missing), {}};
}

// The class target is fed from the one class chosen for the whole sheet, not from a cell.
ImportTarget classTarget(const char* missing)
{
    return {QStringLiteral("ClassID"), QStringLiteral("所属类别"), ImportSource::Class, QString::fromUtf8(missing), {}};
}

// A target whose value is one of the given fixed choices, picked once for every row.
ImportTarget choice(const char* column, const char* caption, QStringList choices, const char* missing = "")
{
    return {QString::fromLatin1(column), QString::fromUtf8(caption), ImportSource::Choice, QString::fromUtf8(missing), std::move(choices)};
}

// Goods targets are the listed fields followed by one Cell target per unit column, so a sheet can
// also carry the goods' extra units.
ImportInfo goodsInfo()
{
    ImportInfo info{MasterKind::Goods,
            QStringLiteral("商品资料导入"),
            QStringLiteral("商品资料"),
            QStringLiteral("请在下面选择EXCEL列字段与软件商品资料表字段对应关系，使EXCEL中的资料导入到商品表中对应的列中"),
            QStringLiteral("商品资料模板.xlsx"),
            QStringLiteral("点打开要导入的EXCEL文件按钮选择要导入的商品文件，\r\n格式必须按照模版中的格式设置，请选择“打开导入模板”按钮\r\n"
                           "查看模版，其中商品编码，商品名称，所属类别，使用状态为必填项。\r\n"
                           "请检查待导入的商品资料文件是否规范，商品编码具有唯一性，不能重复。"),
            QStringLiteral("EXCEL文件中的商品编码字段为空，不能导入。请填好EXCEL列。"),
            QStringLiteral("EXCEL文件中的商品名称字段为空，不能导入。请填好EXCEL列。"),
            {cell("SpCode", "商品编码", "请选择商品编码对应的EXCEL列。"),
             cell("SpSN", "商品条码"),
             cell("SpName", "商品名称", "请选择商品名称对应的EXCEL列。"),
             cell("SpKg", "规格型号"),
             classTarget("请选择商品类别，如果没有商品类别请在商品资料中新增。"),
             cell("SpPinPai", "商品品牌"),
             cell("SpColor", "商品颜色"),
             choice("SpState", "使用状态", {kGoodsInUse, kGoodsDisabled}, "请选择商品的使用状态。"),
             cell("SpDw", "计量单位"),
             cell("SpPrice", "预设进价"),
             cell("SpOutPrice", "预设售价"),
             cell("SpNote", "备注说明"),
             cell("SpHi", "库存上限"),
             cell("SpLow", "库存下限")}};
    // These unit columns are not goods fields, so importRows collects their cells into OtherCells
    // for the goods' storeOthers step.
    for (const UnitColumn& c : goodsUnitColumns()) info.targets << ImportTarget{c.column, c.caption, ImportSource::Cell, {}, {}};
    return info;
}

ImportInfo partnerInfo()
{
    const QStringList states{QStringLiteral("启用"), QStringLiteral("停用")};
    return {MasterKind::Partner,
            QStringLiteral("往来单位EXCEL文件导入"),
            QStringLiteral("往来单位资料"),
            QStringLiteral("请在下面选择EXCEL列字段与软件客户供应商资料表字段对应关系，使EXCEL中的资料导入到表中对应的列中"),
            QStringLiteral("往来单位模板.xlsx"),
            QStringLiteral("点打开要导入的EXCEL文件按钮选择要导入的往来单位信息文件，\r\n格式必须按照模版中的格式设置，请选择“打开导入模板”按钮\r\n"
                           "查看模版，其中单位编码，单位名称，所属类别，使用状态为必选项。\r\n"
                           "请检查待导入的资料文件是否规范，单位编码具有唯一性，不能重复。"),
            QStringLiteral("EXCEL文件中的单位编码字段为空，不能导入。请填好EXCEL列。"),
            QStringLiteral("EXCEL文件中的单位名称字段为空，不能导入。请填好EXCEL列。"),
            {cell("CusCode", "编码", "请选择单位编码对应的EXCEL列。"),
             cell("CusName", "名称", "请选择单位名称对应的EXCEL列。"),
             cell("CusMan", "联系人"),
             cell("CusPrice", "商品折扣"),
             classTarget("请选择往来单位类别，如果没有单位类别请在基础资料中新增。"),
             cell("CusPhone", "联系电话"),
             cell("CusAddr", "联系地址"),
             choice("CusState", "使用状态", states, "请选择往来单位的使用状态。"),
             cell("CusEmail", "电子邮箱"),
             cell("CusFax", "传真"),
             cell("CusUrl", "网址"),
             cell("CusBank", "开户行"),
             cell("CusTaxNo", "税号"),
             cell("CusAccNo", "帐号"),
             cell("CusNote", "备注")}};
}

// EmpSex has no missing text, so it is not required and guessMapping preselects its first choice.
ImportInfo employeeInfo()
{
    return {MasterKind::Employee,
            QStringLiteral("职员信息EXCEL文件导入"),
            QStringLiteral("职员信息"),
            QStringLiteral("请在下面选择EXCEL列字段与软件职员信息表字段对应关系，使EXCEL中的资料导入到表中对应的列中"),
            QStringLiteral("职员模板.xlsx"),
            QStringLiteral("点打开要导入的EXCEL文件按钮选择要导入的职员信息文件，\r\n格式必须按照模版中的格式设置，请选择“打开导入模板”按钮\r\n"
                           "查看模版，其中工号，姓名，性别，所属类别，使用状态为必选项。\r\n"
                           "请检查待导入的资料文件是否规范，工号具有唯一性，不能重复。"),
            QStringLiteral("EXCEL文件中的工号字段为空，不能导入。请填好EXCEL列。"),
            QStringLiteral("EXCEL文件中的姓名字段为空，不能导入。请填好EXCEL列。"),
            {cell("EmpCode", "工号", "请选择工号对应的EXCEL列。"),
             cell("EmpName", "姓名", "请选择姓名对应的EXCEL列。"),
             choice("EmpSex", "性别", kEmployeeSexes),
             cell("EmpPhone", "联系电话"),
             classTarget("请选择职员类别，如果没有职员类别请在类别资料中新增。"),
             cell("EmpAddr", "联系地址"),
             cell("EmpInDate", "入职日期"),
             choice("EmpState", "使用状态", kEmployeeStates, "请选择职员的在职状态。"),
             cell("EmpNote", "备注")}};
}

// The list window's title of a column, another name a sheet may give it (an exported list).
QString listTitle(MasterKind kind, const QString& column)
{
    // An empty result means no list title, and guessMapping skips empty names, so an unknown
    // column matches nothing.
    const FieldSpec* f = nullptr;
    switch (kind) {
    case MasterKind::Goods: f = goodsFields().field(column); break;
    case MasterKind::Partner: f = partnerFields().field(column); break;
    case MasterKind::Employee: f = employeeFields().field(column); break;
    }
    return f ? f->title : QString();
}

// Spreadsheet letters from a 0-based index, built like bijective base 26: column 0 gives "A", 25
// gives "Z", 26 gives c = 27, then 'A' and c = 1, then 'A' again, so "AA".
QString columnLetters(int column)
{
    QString out;
    for (int c = column + 1; c > 0; c = (c - 1) / 26) out.prepend(QChar(u'A' + (c - 1) % 26));
    return out;
}

// The location prefix of row messages, using only the file's name without its directory.
QString whereIn(const QString& file, const WorkbookSheet& sheet, int row)
{
    return QStringLiteral("%1，工作表“%2”第 %3 行：").arg(QFileInfo(file).fileName(), sheet.name).arg(row);
}

// Prefixes a rule's refusal or question with the row's location so the user can find the row.
RuleResult at(const QString& where, RuleResult r)
{
    r.message = where + r.message;
    return r;
}

// The cells of a row's targets that no field of the record takes, by target column.
using OtherCells = QHash<QString, QString>;

// A kind's record rules, how a new record starts, what an import asks besides, and what
// it stores with the record from the other cells (in the same transaction, after it).
template <class I>
struct KindImport {
    // The kind's rules; their fields give the table, key and name columns that importRows reads
    // and writes.
    const MasterRules<I>& rules;
    // Runs on each fresh record before any cell is applied, so its values stay when a cell is
    // empty or unmapped.
    std::function<void(I&)> prepare;
    // An extra check after the rules' own check; may be empty.
    std::function<RuleResult(const I&, const Answers&)> extra;
    // Runs after the record is inserted, inside the same transaction; may be empty.
    std::function<RuleResult(Tdm&, const I&, const OtherCells&)> storeOthers = {};
};

// Two passes keep the import all or nothing: the first builds and validates every row in memory,
// the second writes them in one transaction. Any refusal returns before commit, leaving the
// transaction uncommitted.
template <class I>
RuleResult importRows(Tdm& dm, const ImportInfo& info, const KindImport<I>& kind, const QString& file, const WorkbookSheet& sheet,
                      const ImportMapping& mapping, const Answers& answers, ImportSummary* summary)
{
    const MasterFields<I>& t = kind.rules.fields;
    const QString fileName = QFileInfo(file).fileName();
    // The title row's width bounds the mapped columns; importSheet has already refused sheets with
    // fewer than two rows, so first() exists.
    const int width = int(sheet.rows.first().size());
    for (auto it = mapping.cells.cbegin(); it != mapping.cells.cend(); ++it)
        if (it.value() < 0 || it.value() >= width)
            return RuleResult::refuse(it.key(), QStringLiteral("%1，工作表“%2”第 %3 行没有第 %4 列的标题。")
                                                    .arg(fileName, sheet.name).arg(sheet.rowNumbers.first()).arg(it.value() + 1));

    // A validated row keeps its sheet row number for later messages and its cells that belong to
    // no record field.
    struct Row {
        int number;
        I in;
        OtherCells others;
    };
    QList<Row> rows;
    ImportSummary done;
    // Index 0 is the title row, so data starts at 1; rowNumbers gives the row number the user sees
    // in the sheet.
    for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
        const QStringList& cells = sheet.rows[r];
        const int number = sheet.rowNumbers[r];
        // Short rows read as empty past their end, and every cell is trimmed.
        const auto cellText = [&](int c) { return c < cells.size() ? cells[c].trimmed() : QString(); };
        bool blank = true;
        // Only mapped cells decide blankness; text in unmapped columns does not keep a row.
        for (const int c : mapping.cells) blank = blank && cellText(c).isEmpty();
        if (blank) {
            ++done.skipped;
            continue;
        }
        const QString where = whereIn(file, sheet, number);
        // Counts accepted rows only, so blank rows never reach the limit.
        if (rows.size() >= kMaxImportRows)
            return RuleResult::refuse({}, where + QStringLiteral("一次最多导入 %1 行，请把其余的行放到另一个工作表中导入。").arg(kMaxImportRows));
        Row row{number, {}, {}};
        kind.prepare(row.in);
        for (const ImportTarget& target : info.targets) {
            const MasterField<I>* f = t.field(target.column);
            // A target the record has no field for (a goods unit column) goes to others, only when
            // mapped.
            if (!f) {
                if (mapping.cells.contains(target.column)) row.others.insert(target.column, cellText(mapping.cells.value(target.column)));
                continue;
            }
            if (target.source == ImportSource::Class) {
                setValue(row.in, *f, mapping.classText);
            } else if (target.source == ImportSource::Choice) {
                const QString chosen = mapping.choices.value(target.column);
                // An empty choice keeps the record's default for that field.
                if (!chosen.isEmpty()) setValue(row.in, *f, chosen);
            } else if (mapping.cells.contains(target.column)) {
                const QString text = cellText(mapping.cells.value(target.column));
                if (text.isEmpty()) continue; // the record's own default stays
                if (f->type == FieldType::Date) {
                    // Date cells may be text or a spreadsheet serial number, so the workbook's
                    // 1904 date system is passed along.
                    const auto when = parseSheetDate(text, sheet.date1904);
                    if (!when) return RuleResult::refuse(target.column, where + QStringLiteral("%1“%2”不是日期。").arg(target.caption, text));
                    setValue(row.in, *f, when->date());
                } else {
                    // Numbers stay text for the record's own check ("1,234.50" is a number,
                    // "abc" is refused with the field's caption).
                    setValue(row.in, *f, text);
                }
            }
        }
        // Code and name are checked here, before any write, so an incomplete row fails the whole
        // sheet early.
        if (valueOf(row.in, *t.field(t.key)).toString().trimmed().isEmpty()) return RuleResult::refuse(t.key, where + info.emptyCode);
        if (valueOf(row.in, *t.field(t.nameColumn)).toString().trimmed().isEmpty())
            return RuleResult::refuse(t.nameColumn, where + info.emptyName);
        rows << row;
    }

    // Repeated codes are named with both rows before anything is written.
    db::Database& db = dm.con();
    QSet<QString> stored;
    // All stored codes are read once and trimmed, so a stored " A1" blocks a sheet code "A1".
    for (const db::Row& r : db.rows(QStringLiteral("SELECT %1 FROM %2").arg(t.key, t.table))) stored.insert(r.rawText(t.key).trimmed());
    // Maps each code to the first sheet row that used it, so a repeat names both rows: the current
    // one and the earlier one.
    QHash<QString, int> seen;
    const QString codeCaption = info.target(t.key)->caption;
    for (const Row& row : rows) {
        const QString code = valueOf(row.in, *t.field(t.key)).toString().trimmed();
        const QString where = whereIn(file, sheet, row.number);
        if (const auto first = seen.constFind(code); first != seen.cend())
            return RuleResult::refuse(t.key, where + QStringLiteral("%1“%2”与第 %3 行重复，编码不能重复。").arg(codeCaption, code).arg(*first));
        if (stored.contains(code))
            return RuleResult::refuse(t.key, where + QStringLiteral("%1“%2”在软件中已存在，编码不能重复。").arg(codeCaption, code));
        seen.insert(code, row.number);
    }

    // An import is refused rather than opened inside a transaction already running on this
    // connection.
    if (db.inTransaction()) return RuleResult::refuse({}, QStringLiteral("系统正在忙。。。请稍后再试。"));
    db::Transaction tx(db);
    // One stamp is taken for the whole import, so every inserted row gets the same stamp.
    const Stamp stamp = stampOf(dm);
    for (Row& row : rows) {
        const QString where = whereIn(file, sheet, row.number);
        // Rows are checked in Add mode with the same answers, after earlier rows are inserted, so
        // checks against stored data see the earlier rows; a question answered once holds for all
        // rows.
        if (RuleResult r = kind.rules.check(dm, row.in, Mode::Add, answers)) return at(where, r);
        if (kind.extra)
            if (RuleResult r = kind.extra(row.in, answers)) return at(where, r);
        insertRecord(db, t, row.in, stamp);
        if (kind.storeOthers)
            if (RuleResult r = kind.storeOthers(dm, row.in, row.others)) return at(where, r);
    }
    done.imported = int(rows.size());
    // The log is written inside the transaction, so it is committed only together with the rows.
    admin::writeSysLog(db, dm.currentOperator.name,
                       QStringLiteral("导入%1 %2 条（%3，工作表“%4”），跳过空行 %5 行")
                           .arg(info.noun).arg(done.imported).arg(fileName, sheet.name).arg(done.skipped));
    tx.commit();
    // With 3 rows imported and 2 skipped, this reads "导入商品资料成功。共导入 3 条，跳过 2 个空行。".
    done.message = QStringLiteral("导入%1成功。共导入 %2 条").arg(info.noun).arg(done.imported);
    done.message += done.skipped ? QStringLiteral("，跳过 %1 个空行。").arg(done.skipped) : QStringLiteral("。");
    if (summary) *summary = done;
    return RuleResult::ok();
}

} // namespace

// Case-insensitive, returning the first match or nullptr.
const ImportTarget* ImportInfo::target(const QString& column) const
{
    for (const ImportTarget& t : targets)
        if (t.column.compare(column, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const ImportInfo& importInfo(MasterKind kind)
{
    // All three infos are built once on first use and live for the program, so the returned
    // references stay valid.
    static const ImportInfo goods = goodsInfo(), partners = partnerInfo(), employees = employeeInfo();
    switch (kind) {
    case MasterKind::Goods: return goods;
    case MasterKind::Partner: return partners;
    // Employee, and any other value, falls through to the employee info.
    case MasterKind::Employee: break;
    }
    return employees;
}

QStringList sheetColumnNames(const WorkbookSheet& sheet)
{
    QStringList names;
    // Checked first because the title row is read below.
    if (sheet.rows.isEmpty()) return names;
    for (int c = 0; c < sheet.rows.first().size(); ++c) {
        const QString title = sheet.rows.first()[c].trimmed();
        names << (title.isEmpty() ? columnLetters(c) + QStringLiteral("列") : title);
    }
    for (int c = 0; c < names.size(); ++c)
        if (names.indexOf(names[c]) != c) names[c] += QStringLiteral("(%1)").arg(columnLetters(c));
    return names;
}

ImportMapping guessMapping(const ImportInfo& info, const QStringList& columnNames)
{
    ImportMapping m;
    for (const ImportTarget& t : info.targets) {
        // A choice that is not required gets its first value as a default; a required choice stays
        // empty so the user must pick it.
        if (t.source == ImportSource::Choice && !t.required()) m.choices.insert(t.column, t.choices.first());
        if (t.source != ImportSource::Cell) continue;
        // Tries the caption, then the column, then the list title; the first one that
        // case-insensitively names a sheet column wins, and that column is the leftmost match.
        for (const QString& name : {t.caption, t.column, listTitle(info.kind, t.column)}) {
            qsizetype c = -1;
            for (qsizetype i = 0; i < columnNames.size() && c < 0; ++i)
                if (!name.isEmpty() && columnNames[i].compare(name, Qt::CaseInsensitive) == 0) c = i;
            if (c >= 0) {
                m.cells.insert(t.column, int(c));
                break;
            }
        }
    }
    return m;
}

RuleResult mapByNames(const ImportInfo& info, const QStringList& columnNames, const QString& pairs, ImportMapping& mapping)
{
    // Empty pieces between commas are ignored.
    for (const QString& pair : pairs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // A pair without '=' takes its whole text as the target and an empty column name;
        // indexOf(-1) returns the whole string.
        const QString targetName = pair.left(eq).trimmed(), columnName = eq < 0 ? QString() : pair.mid(eq + 1).trimmed();
        const ImportTarget* target = nullptr;
        // Only Cell targets can be named; the last target matching by exact caption or
        // case-insensitive column wins.
        for (const ImportTarget& t : info.targets)
            if (t.source == ImportSource::Cell && (t.caption == targetName || t.column.compare(targetName, Qt::CaseInsensitive) == 0)) target = &t;
        if (!target) return RuleResult::refuse({}, QStringLiteral("没有可对应的字段“%1”。").arg(targetName));
        // Sheet column names must match exactly, including case, unlike target names.
        const qsizetype c = columnNames.indexOf(columnName);
        if (c < 0) return RuleResult::refuse(target->column, QStringLiteral("工作表中没有列“%1”。").arg(columnName));
        // Adds to or replaces entries already in the mapping, so this can refine a guessed
        // mapping.
        mapping.cells.insert(target->column, int(c));
    }
    return RuleResult::ok();
}

QStringList importClassChoices(db::Database& db, MasterKind kind)
{
    QStringList out;
    // Ordered by MainID, so the class list keeps a stable order.
    for (const db::Row& r : db.rows(QStringLiteral("SELECT MainID, ClassName FROM %1 ORDER BY MainID").arg(masterTable(kind).classTable)))
        out << classText(r.integer(QStringLiteral("MainID")), r.rawText(QStringLiteral("ClassName")));
    return out;
}

RuleResult checkImportMapping(const ImportInfo& info, const ImportMapping& mapping)
{
    for (const ImportTarget& t : info.targets) {
        if (!t.required()) continue;
        // Each source has its own test: a mapped column, a non-blank class text, or a non-empty
        // chosen value.
        const bool chosen = t.source == ImportSource::Cell    ? mapping.cells.contains(t.column)
                            : t.source == ImportSource::Class ? !mapping.classText.trimmed().isEmpty()
                                                              : !mapping.choices.value(t.column).isEmpty();
        // Targets are checked in declaration order, so the first missing one is reported, with its
        // own text.
        if (!chosen) return RuleResult::refuse(t.column, t.missing);
    }
    return RuleResult::ok();
}

RuleResult importSheet(Tdm& dm, MasterKind kind, const QString& file, const WorkbookSheet& sheet, const ImportMapping& mapping,
                       const Answers& answers, ImportSummary* summary)
{
    const ImportInfo& info = importInfo(kind);
    // A sheet needs a title row plus at least one data row; the message tells an empty sheet from
    // a title-only one.
    if (sheet.rows.size() < 2)
        return RuleResult::refuse({}, QStringLiteral("%1，工作表“%2”%3，没有可导入的行。")
                                          .arg(QFileInfo(file).fileName(), sheet.name,
                                               sheet.rows.isEmpty() ? QStringLiteral("是空的") : QStringLiteral("只有标题行")));
    if (RuleResult r = checkImportMapping(info, mapping)) return r;
    switch (kind) {
    case MasterKind::Goods: {
        // The row's units are checked once the goods stand, so that a barcode of an earlier
        // row, the goods' own or a unit's, counts as taken.
        const auto units = [](Tdm& dm, const GoodsInput& in, const OtherCells& cells) {
            QList<GoodsUnit> units = unitsOfRow(cells);
            if (units.isEmpty()) return RuleResult::ok();
            if (RuleResult r = checkGoodsUnits(dm.con(), in.SpCode, in.SpDw, in.SpSN, units)) return r;
            return saveGoodsUnits(dm.con(), in.SpCode, units, dm.currentOperator.name);
        };
        // Goods need no prepare step and no extra question; units run as storeOthers, after each
        // goods row is inserted.
        return importRows<GoodsInput>(dm, info, {goodsRules(), [](GoodsInput&) {}, {}, units}, file, sheet, mapping, answers, summary);
    }
    case MasterKind::Partner: {
        // A discount above 1 raises the partner's prices; asked once for the whole sheet.
        const auto discount = [](const PartnerInput& in, const Answers& a) {
            // Once the question is in answers it is never asked again, so one Yes covers every
            // row; a discount of exactly 1 is not asked about.
            if (a.contains(kAskDiscountAboveOne) || numberOf(in.CusPrice) <= Currency::fromInt(1)) return RuleResult::ok();
            return askAbout(QStringLiteral("CusPrice"), kAskDiscountAboveOne,
                            QStringLiteral("商品折扣“%1”大于 1，将按加价使用，是否继续导入？").arg(in.CusPrice));
        };
        return importRows<PartnerInput>(dm, info, {partnerRules(), [](PartnerInput&) {}, discount}, file, sheet, mapping, answers, summary);
    }
    case MasterKind::Employee:
        break;
    }
    // New employees start with today's date as their entry date, so a row without an entry-date
    // cell is stored with the import day.
    return importRows<EmployeeInput>(dm, info, {employeeRules(), [](EmployeeInput& in) { in.EmpInDate = app::Clock::today(); }, {}}, file,
                                     sheet, mapping, answers, summary);
}

} // namespace kv::masterdata
