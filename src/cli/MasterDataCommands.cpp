// korvelta-cli goods|partners|employees|warehouses|fees|banks ...: master data through the
// record rules of the program's dialogs (the same checks, questions and messages).

#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/InputRecords.h"
#include "common/ClassTree.h"
#include "masterdata/BankAccounts.h"
#include "masterdata/Employees.h"
#include "masterdata/FeeItems.h"
#include "masterdata/Goods.h"
#include "masterdata/Partners.h"
#include "masterdata/Warehouses.h"

namespace kv::cli {

using masterdata::Mode;
using masterdata::Refusal;

namespace {

const QCommandLineOption parentOption(QStringLiteral("parent"), QStringLiteral("上级类别的 MainID（默认为顶层类别）。"),
                                      QStringLiteral("id"));

bool truthy(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") || t == QStringLiteral("是");
}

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
    std::optional<db::Row> row;
    if (r.has(QStringLiteral("ClassID")) && !r.text(QStringLiteral("ClassID")).isEmpty()) {
        row = db.firstRow(QStringLiteral("SELECT MainID, ClassName FROM %1 WHERE MainID=:iID").arg(classTable),
                          {{QStringLiteral("iID"), numberIn(r, QStringLiteral("ClassID"))}});
        if (!row) throw CliError(QStringLiteral("%1：类别不存在").arg(r.where(QStringLiteral("ClassID"))));
    } else if (r.has(QStringLiteral("ClassName")) && !r.text(QStringLiteral("ClassName")).isEmpty()) {
        row = db.firstRow(QStringLiteral("SELECT MainID, ClassName FROM %1 WHERE ClassName=:sName ORDER BY MainID LIMIT 1").arg(classTable),
                          {{QStringLiteral("sName"), r.text(QStringLiteral("ClassName"))}});
        if (!row) throw CliError(QStringLiteral("%1：类别不存在").arg(r.where(QStringLiteral("ClassName"))));
    } else {
        return current;
    }
    return masterdata::classText(row->integer(QStringLiteral("MainID")), row->rawText(QStringLiteral("ClassName")));
}

// One kind of master record as the command line sees it: the record dialog's input, how
// a record of the file fills it, and the rules of the dialog.
template <class Input>
struct MasterRecordInfo {
    QString group;        // "goods"
    QString noun;         // "商品"
    QString menuItem;     // "mmSpInfo"
    QString table;        // list source
    QString keyColumn;    // what update and list name a record by
    QStringList columns;  // accepted fields, also the list's columns (besides the extra ones)
    QStringList listColumns;
    bool importable = false;
    std::function<void(Tdm&, Input&, const InputRecord&)> fill;
    std::function<std::optional<Input>(Tdm&, const InputRecord&)> load;      // the record update names
    std::function<void(Tdm&, Input&)> prepareNew;                           // what the dialog shows on opening
    std::function<Refusal(Tdm&, Input&, Mode)> check;
    std::function<QString(Tdm&, const Input&)> saveNew;
    std::function<void(Tdm&, const Input&)> saveEdited;
};

QString refusalText(CliPrompter& prompter, const InputRecord& r, const QString& field)
{
    QString reason = prompter.lastRefusal();
    if (reason.isEmpty() && !prompter.questions().isEmpty())
        reason = prompter.questions().last() + QStringLiteral("（加 --yes 回答“是”）");
    return QStringLiteral("%1：%2").arg(r.where(field), reason);
}

template <class Input>
void writeRecords(CommandContext& c, const MasterRecordInfo<Input>& info, Mode mode, const QString& control)
{
    Session& s = c.session();
    s.require(info.menuItem, control);
    QList<InputRecord> records = readRecords(c.args[0], nullptr);
    checkColumns(records, info.columns);
    QStringList keys;
    {
        db::Transaction tx = s.db().transaction();
        for (const InputRecord& r : records) {
            Input in;
            if (mode == Mode::Edit) {
                auto loaded = info.load(s.tdm(), r);
                if (!loaded) throw CliError(QStringLiteral("%1：%2不存在").arg(r.where(info.keyColumn), info.noun));
                in = *loaded;
            } else if (info.prepareNew) {
                info.prepareNew(s.tdm(), in);
            }
            info.fill(s.tdm(), in, r);
            c.prompter.clear();
            if (const Refusal field = info.check(s.tdm(), in, mode)) throw CliError(refusalText(c.prompter, r, *field), CliError::Refused);
            if (mode == Mode::Add) {
                keys << info.saveNew(s.tdm(), in);
            } else {
                info.saveEdited(s.tdm(), in);
                keys << r.text(info.keyColumn);
            }
        }
        s.log(QStringLiteral("%1%2 %3 条：%4").arg(mode == Mode::Add ? QStringLiteral("新增") : QStringLiteral("修改"), info.noun)
                  .arg(keys.size()).arg(keys.join(QLatin1Char(','))));
        tx.commit();
    }
    for (const QString& k : keys) c.say(k);
}

template <class Input>
void listRecords(CommandContext& c, const MasterRecordInfo<Input>& info)
{
    Session& s = c.session();
    s.require(info.menuItem);
    Table t{info.listColumns, {}};
    for (const db::Row& r : s.db().rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                            .arg(info.listColumns.join(QLatin1Char(',')), info.table, info.keyColumn))) {
        QVariantMap row;
        for (int i = 0; i < info.listColumns.size(); ++i) row.insert(info.listColumns[i], r.value(i));
        t.rows << row;
    }
    writeTable(c.io.out, t, c.format());
}

template <class Input>
QList<Command> commandsOf(const MasterRecordInfo<Input>& info)
{
    const QString fields = QStringLiteral("字段：") + info.columns.join(QLatin1Char(','));
    QList<Command> out{
        {info.group, QStringLiteral("add"), QStringLiteral("<file>"),
         QStringLiteral("从 .json/.csv/.xlsx 文件新增%1，按资料窗口的规则检查；全部成功才写入。%2").arg(info.noun, fields), {},
         [info](CommandContext& c) { writeRecords(c, info, Mode::Add, QStringLiteral("btnAdd")); }},
        {info.group, QStringLiteral("update"), QStringLiteral("<file>"),
         QStringLiteral("按 %1 修改已有的%2，只改文件中给出的字段；全部成功才写入。").arg(info.keyColumn, info.noun), {},
         [info](CommandContext& c) { writeRecords(c, info, Mode::Edit, QStringLiteral("btnMod")); }},
        {info.group, QStringLiteral("list"), QString(), QStringLiteral("列出全部%1。").arg(info.noun), {formatOption()},
         [info](CommandContext& c) { listRecords(c, info); }},
    };
    if (info.importable)
        out << Command{info.group, QStringLiteral("import"), QStringLiteral("<file>"),
                       QStringLiteral("从带标题行的 .csv 或 .xlsx 导入%1（同 add，需要“导入”的权限）。").arg(info.noun), {},
                       [info](CommandContext& c) { writeRecords(c, info, Mode::Add, QStringLiteral("btnPrint")); }};
    return out;
}

// Sets each listed text member from the field of the same name when the record has it.
template <class Input>
void fillTexts(Input& in, const InputRecord& r, const QList<std::pair<QString, QString Input::*>>& members)
{
    for (const auto& [field, member] : members)
        if (r.has(field)) in.*member = r.text(field);
}

// The three masters with a code, a class and a pinyin short code (goods, partners,
// employees) take the same fields from a record: their texts, the class by ClassID or
// ClassName, and on add the next automatic code the dialog shows (drawn again on save).
template <class I>
MasterRecordInfo<I> classedInfo(const char* group, const char* noun, const char* menuItem, const char* table, const char* keyColumn,
                          const char* classTable, const char* codePrefix, QString I::*code,
                          const QList<std::pair<QString, QString I::*>>& texts)
{
    MasterRecordInfo<I> s;
    s.group = QString::fromUtf8(group);
    s.noun = QString::fromUtf8(noun);
    s.menuItem = QString::fromUtf8(menuItem);
    s.table = QString::fromUtf8(table);
    s.keyColumn = QString::fromUtf8(keyColumn);
    for (const auto& t : texts) s.columns << t.first;
    s.columns << QStringLiteral("ClassID") << QStringLiteral("ClassName");
    s.importable = true;
    const QString classes = QString::fromUtf8(classTable);
    s.fill = [texts, classes](Tdm& dm, I& in, const InputRecord& r) {
        fillTexts(in, r, texts);
        in.ClassText = classTextOf(dm.con(), classes, r, in.ClassText);
    };
    s.prepareNew = [table = s.table, key = s.keyColumn, code, prefix = QString::fromUtf8(codePrefix)](Tdm& dm, I& in) {
        in.*code = dm.GetAutoCode(table, key, prefix);
    };
    return s;
}

MasterRecordInfo<masterdata::GoodsInput> goodsInfo()
{
    using I = masterdata::GoodsInput;
    const QList<std::pair<QString, QString I::*>> texts = {
        {QStringLiteral("SpCode"), &I::SpCode},   {QStringLiteral("SpSN"), &I::SpSN},         {QStringLiteral("SpName"), &I::SpName},
        {QStringLiteral("SpKg"), &I::SpKg},       {QStringLiteral("SpColor"), &I::SpColor},   {QStringLiteral("SpPinPai"), &I::SpPinPai},
        {QStringLiteral("SpState"), &I::SpState}, {QStringLiteral("SpDw"), &I::SpDw},         {QStringLiteral("SpPrice"), &I::SpPrice},
        {QStringLiteral("SpOutPrice"), &I::SpOutPrice}, {QStringLiteral("SpHi"), &I::SpHi},   {QStringLiteral("SpLow"), &I::SpLow},
        {QStringLiteral("SpNote"), &I::SpNote}};
    MasterRecordInfo<I> s = classedInfo<I>("goods", "商品", "mmSpInfo", "ZlSpInfo", "SpCode", "ZlSpClass", "S", &I::SpCode, texts);
    s.listColumns = {QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpSN"), QStringLiteral("SpKg"),
                     QStringLiteral("SpColor"), QStringLiteral("SpPinPai"), QStringLiteral("SpDw"), QStringLiteral("SpPrice"),
                     QStringLiteral("SpOutPrice"), QStringLiteral("SpLow"), QStringLiteral("SpHi"), QStringLiteral("SpState"),
                     QStringLiteral("ClassID"), QStringLiteral("IMCode"), QStringLiteral("SpNote")};
    s.load = [](Tdm& dm, const InputRecord& r) { return masterdata::loadGoods(dm.con(), r.text(QStringLiteral("SpCode"))); };
    s.check = masterdata::CheckGoods;
    s.saveNew = masterdata::saveNewGoods;
    s.saveEdited = masterdata::saveEditedGoods;
    return s;
}

MasterRecordInfo<masterdata::PartnerInput> partnerInfo()
{
    using I = masterdata::PartnerInput;
    const QList<std::pair<QString, QString I::*>> texts = {
        {QStringLiteral("CusCode"), &I::CusCode}, {QStringLiteral("CusName"), &I::CusName},   {QStringLiteral("CusMan"), &I::CusMan},
        {QStringLiteral("CusPhone"), &I::CusPhone}, {QStringLiteral("CusFax"), &I::CusFax},   {QStringLiteral("CusAddr"), &I::CusAddr},
        {QStringLiteral("CusEmail"), &I::CusEmail}, {QStringLiteral("CusUrl"), &I::CusUrl},   {QStringLiteral("CusBank"), &I::CusBank},
        {QStringLiteral("CusAccNo"), &I::CusAccNo}, {QStringLiteral("CusTaxNo"), &I::CusTaxNo}, {QStringLiteral("CusNote"), &I::CusNote},
        {QStringLiteral("CusState"), &I::CusState}, {QStringLiteral("CusPrice"), &I::CusPrice}};
    MasterRecordInfo<I> s = classedInfo<I>("partners", "往来单位", "mmCustom", "ZlCustom", "CusCode", "ZlCustomClass", "K", &I::CusCode, texts);
    s.listColumns = {QStringLiteral("CusCode"), QStringLiteral("CusName"), QStringLiteral("CusMan"), QStringLiteral("CusPhone"),
                     QStringLiteral("CusAddr"), QStringLiteral("CusPrice"), QStringLiteral("CusState"), QStringLiteral("ClassID"),
                     QStringLiteral("YsMoney"), QStringLiteral("YfMoney"), QStringLiteral("IMCode"), QStringLiteral("CusNote")};
    s.load = [](Tdm& dm, const InputRecord& r) { return masterdata::loadPartner(dm.con(), r.text(QStringLiteral("CusCode"))); };
    s.check = masterdata::CheckPartner;
    s.saveNew = masterdata::saveNewPartner;
    s.saveEdited = masterdata::saveEditedPartner;
    return s;
}

MasterRecordInfo<masterdata::EmployeeInput> employeeInfo()
{
    using I = masterdata::EmployeeInput;
    const QList<std::pair<QString, QString I::*>> texts = {
        {QStringLiteral("EmpCode"), &I::EmpCode}, {QStringLiteral("EmpName"), &I::EmpName}, {QStringLiteral("EmpSex"), &I::EmpSex},
        {QStringLiteral("EmpPhone"), &I::EmpPhone}, {QStringLiteral("EmpAddr"), &I::EmpAddr}, {QStringLiteral("EmpNote"), &I::EmpNote},
        {QStringLiteral("EmpState"), &I::EmpState}};
    MasterRecordInfo<I> s = classedInfo<I>("employees", "职员", "mmEmp", "ZlEmployee", "EmpCode", "ZlEmployeeClass", "E", &I::EmpCode, texts);
    s.columns << QStringLiteral("EmpInDate") << QStringLiteral("IsDefault");
    s.listColumns = {QStringLiteral("EmpCode"), QStringLiteral("EmpName"), QStringLiteral("EmpSex"), QStringLiteral("EmpPhone"),
                     QStringLiteral("EmpAddr"), QStringLiteral("EmpInDate"), QStringLiteral("EmpState"), QStringLiteral("ClassID"),
                     QStringLiteral("IMCode"), QStringLiteral("EmpNote")};
    s.fill = [fill = s.fill](Tdm& dm, I& in, const InputRecord& r) {
        fill(dm, in, r);
        if (r.has(QStringLiteral("EmpInDate"))) {
            in.EmpInDate = QDate::fromString(r.text(QStringLiteral("EmpInDate")), Qt::ISODate);
            if (!in.EmpInDate.isValid()) throw CliError(QStringLiteral("%1：日期应写作 yyyy-mm-dd").arg(r.where(QStringLiteral("EmpInDate"))));
        }
        if (r.has(QStringLiteral("IsDefault"))) in.makeDefault = truthy(r.text(QStringLiteral("IsDefault")));
    };
    s.load = [](Tdm& dm, const InputRecord& r) { return masterdata::loadEmployee(dm, r.text(QStringLiteral("EmpCode"))); };
    s.prepareNew = [prepare = s.prepareNew](Tdm& dm, I& in) {
        prepare(dm, in);
        in.EmpInDate = app::Clock::today();
    };
    s.check = masterdata::CheckEmployee;
    s.saveNew = masterdata::saveNewEmployee;
    s.saveEdited = masterdata::saveEditedEmployee;
    return s;
}

// The three masters keyed by a counter are named by it, or by their name on update.
int idOf(db::Database& db, const InputRecord& r, const QString& idColumn, const QString& nameColumn, const QString& table)
{
    if (r.has(idColumn) && !r.text(idColumn).isEmpty()) return numberIn(r, idColumn);
    if (r.has(nameColumn))
        return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=:sName ORDER BY %1 LIMIT 1").arg(idColumn, table, nameColumn),
                         {{QStringLiteral("sName"), r.text(nameColumn)}})
            .toInt();
    return 0;
}

MasterRecordInfo<masterdata::WarehouseInput> warehouseInfo()
{
    using I = masterdata::WarehouseInput;
    const QList<std::pair<QString, QString I::*>> texts = {
        {QStringLiteral("CKName"), &I::CKName}, {QStringLiteral("CKMan"), &I::CKMan}, {QStringLiteral("CKLinkMan"), &I::CKLinkMan},
        {QStringLiteral("CKPhone"), &I::CKPhone}, {QStringLiteral("CKAddr"), &I::CKAddr}, {QStringLiteral("CKNote"), &I::CKNote}};
    MasterRecordInfo<I> s;
    s.group = QStringLiteral("warehouses");
    s.noun = QStringLiteral("仓库");
    s.menuItem = QStringLiteral("mmCkInfo");
    s.table = QStringLiteral("ZlCKInfo");
    s.keyColumn = QStringLiteral("ID");
    s.columns = {QStringLiteral("ID")};
    for (const auto& t : texts) s.columns << t.first;
    s.columns << QStringLiteral("IsDefault");
    s.listColumns = {QStringLiteral("ID"), QStringLiteral("CKName"), QStringLiteral("CKMan"), QStringLiteral("CKLinkMan"),
                     QStringLiteral("CKPhone"), QStringLiteral("CKAddr"), QStringLiteral("CKNote")};
    s.fill = [texts](Tdm&, I& in, const InputRecord& r) {
        fillTexts(in, r, texts);
        if (r.has(QStringLiteral("IsDefault"))) in.makeDefault = truthy(r.text(QStringLiteral("IsDefault")));
    };
    s.load = [](Tdm& dm, const InputRecord& r) {
        return masterdata::loadWarehouse(dm, idOf(dm.con(), r, QStringLiteral("ID"), QStringLiteral("CKName"), QStringLiteral("ZlCKInfo")));
    };
    s.check = masterdata::CheckWarehouse;
    s.saveNew = [](Tdm& dm, const I& in) { return QString::number(masterdata::saveNewWarehouse(dm, in)); };
    s.saveEdited = masterdata::saveEditedWarehouse;
    return s;
}

MasterRecordInfo<masterdata::FeeItemInput> feeInfo()
{
    using I = masterdata::FeeItemInput;
    MasterRecordInfo<I> s;
    s.group = QStringLiteral("fees");
    s.noun = QStringLiteral("费用项目");
    s.menuItem = QStringLiteral("mmFeeClass");
    s.table = QStringLiteral("ZlFeeClass");
    s.keyColumn = QStringLiteral("ID");
    s.columns = {QStringLiteral("ID"), QStringLiteral("FeeName")};
    s.listColumns = s.columns;
    s.fill = [](Tdm&, I& in, const InputRecord& r) {
        if (r.has(QStringLiteral("FeeName"))) in.FeeName = r.text(QStringLiteral("FeeName"));
    };
    s.load = [](Tdm& dm, const InputRecord& r) {
        return masterdata::loadFeeItem(dm.con(), idOf(dm.con(), r, QStringLiteral("ID"), QStringLiteral("FeeName"), QStringLiteral("ZlFeeClass")));
    };
    s.check = masterdata::CheckFeeItem;
    s.saveNew = [](Tdm& dm, const I& in) { return QString::number(masterdata::saveNewFeeItem(dm, in)); };
    s.saveEdited = masterdata::saveEditedFeeItem;
    return s;
}

MasterRecordInfo<masterdata::BankInput> bankInfo()
{
    using I = masterdata::BankInput;
    const QList<std::pair<QString, QString I::*>> texts = {
        {QStringLiteral("BankName"), &I::BankName}, {QStringLiteral("BankCode"), &I::BankCode}, {QStringLiteral("BankMan"), &I::BankMan},
        {QStringLiteral("BankAddr"), &I::BankAddr}, {QStringLiteral("BankInitMoney"), &I::BankInitMoney},
        {QStringLiteral("BankNote"), &I::BankNote}};
    MasterRecordInfo<I> s;
    s.group = QStringLiteral("banks");
    s.noun = QStringLiteral("银行帐户");
    s.menuItem = QStringLiteral("mmBank");
    s.table = QStringLiteral("ZlBank");
    s.keyColumn = QStringLiteral("iID");
    s.columns = {QStringLiteral("iID")};
    for (const auto& t : texts) s.columns << t.first;
    s.listColumns = {QStringLiteral("iID"), QStringLiteral("BankName"), QStringLiteral("BankCode"), QStringLiteral("BankMan"),
                     QStringLiteral("BankAddr"), QStringLiteral("BankInitMoney"), QStringLiteral("BankMoney"), QStringLiteral("BankNote")};
    s.fill = [texts](Tdm&, I& in, const InputRecord& r) { fillTexts(in, r, texts); };
    s.load = [](Tdm& dm, const InputRecord& r) {
        return masterdata::loadBank(dm.con(), idOf(dm.con(), r, QStringLiteral("iID"), QStringLiteral("BankCode"), QStringLiteral("ZlBank")));
    };
    s.check = masterdata::CheckBank;
    s.saveNew = [](Tdm& dm, const I& in) { return QString::number(masterdata::saveNewBank(dm, in)); };
    s.saveEdited = masterdata::saveEditedBank;
    return s;
}

// "classes add <goods|partners|employees> <name>": the class window's add commands.
void addClass(CommandContext& c)
{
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
    if (c.isSet(parentOption.names().first())) {
        const int index = tree.indexOfKey(c.value(parentOption.names().first()).toInt());
        if (index <= 0) throw CliError(QStringLiteral("上级类别不存在：%1").arg(c.value(parentOption.names().first())));
        parent = tree.selection(index);
    }
    c.prompter.answers.push_back(c.args[1]);
    // Below the root "所有类别" a new class is a top-level one.
    const bool added = AddSubClass(s.db(), table, parent);
    if (!added || !c.prompter.lastRefusal().isEmpty())
        throw CliError(c.prompter.lastRefusal().isEmpty() ? QStringLiteral("没有新增类别") : c.prompter.lastRefusal(), CliError::Refused);
    const int id = s.db().scalar(QStringLiteral("SELECT MAX(MainID) FROM %1 WHERE ClassName=:sName").arg(table),
                                 {{QStringLiteral("sName"), c.args[1].trimmed()}}).toInt();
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
    Table t{{QStringLiteral("MainID"), QStringLiteral("ParentID"), QStringLiteral("ClassName")}, {}};
    for (const db::Row& r : s.db().rows(QStringLiteral("SELECT MainID, ParentID, ClassName FROM %1 ORDER BY MainID").arg(it->first)))
        t.rows << QVariantMap{{t.columns[0], r.integer(QStringLiteral("MainID"))},
                              {t.columns[1], r.integer(QStringLiteral("ParentID"))},
                              {t.columns[2], r.text(QStringLiteral("ClassName"))}};
    writeTable(c.io.out, t, c.format());
}

} // namespace

QList<Command> masterDataCommands()
{
    QList<Command> out;
    out << commandsOf(goodsInfo()) << commandsOf(partnerInfo()) << commandsOf(employeeInfo()) << commandsOf(warehouseInfo())
        << commandsOf(feeInfo()) << commandsOf(bankInfo());
    out << Command{QStringLiteral("classes"), QStringLiteral("add"), QStringLiteral("<goods|partners|employees> <name>"),
                   QStringLiteral("新增商品、往来单位或职员的类别，打印新类别的 MainID。"), {parentOption}, addClass};
    out << Command{QStringLiteral("classes"), QStringLiteral("list"), QStringLiteral("<goods|partners|employees>"),
                   QStringLiteral("列出类别。"), {formatOption()}, listClasses};
    return out;
}

} // namespace kv::cli
