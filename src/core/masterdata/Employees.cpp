/*
 * Describes the employee record's columns and runs its load, check, save and delete steps, bundled
 * by employeeRules for the record dialog and list. Saving goes through the generic insertRecord
 * and updateRecord helpers with the session stamp, and may queue the default-handler setting to be
 * written only once the save commits. Deletion refuses an employee named as handler in any of six
 * bill tables, and otherwise removes the row by its code.
 */
#include "masterdata/Employees.h"

#include "db/SettingAfterCommit.h"
#include "session/Tdm.h"

namespace kv::masterdata {

namespace {

const QString kTable = QStringLiteral("ZlEmployee");

// Read from the session settings at each call; when set, new codes come from GetAutoCode and the
// typed code is ignored.
bool autoCodes(const Tdm& dm) { return dm.settings.autoEmployeeCode(); }

// The running program proposes the name as handler from now on; unticking never clears it.
void applyDefault(Tdm& dm, const EmployeeInput& in)
{
    // The setting follows the record: a save rolled back with the rest of its file or
    // window must not leave it pointing at a record that does not exist.
    if (in.makeDefault)
        db::writeSettingAfterCommit(dm.con(), dm.settings, QStringLiteral("DefaultEmp"), in.EmpName.trimmed());
}

} // namespace

const MasterFields<EmployeeInput>& employeeFields()
{
    using I = EmployeeInput;
    using F = FieldsOf<I>;
    // Built once on first call; the master table, its code and name columns, class table and
    // setting key come first, then one entry per column with its caption and the input member it
    // fills.
    static const MasterFields<I> fields{
        kTable, QStringLiteral("EmpCode"), QStringLiteral("EmpName"), QStringLiteral("ZlEmployeeClass"), QStringLiteral("DefaultEmp"),
        {F::text("EmpCode", "工号", &I::EmpCode).labelled("职员工号"),
         F::text("EmpName", "姓名", &I::EmpName).labelled("职员姓名"),
         F::text("EmpSex", "性别", &I::EmpSex).labelled("职员性别 "),
         F::text("EmpPhone", "联系电话", &I::EmpPhone),
         F::text("EmpAddr", "联系地址", &I::EmpAddr),
         F::date("EmpInDate", "入职日期", &I::EmpInDate),
         F::text("EmpNote", "备注", &I::EmpNote).labelled("备注说明"),
         F::text("EmpState", "状态", &I::EmpState).labelled("在职状态"),
         F::operatorName(),
         F::created(),
         F::changed("LastModDate"),
         F::classOf(&I::ClassText),
         F::isDefault(QStringLiteral("EmpName"), &I::makeDefault).labelled("设为默认经手人"),
         F::shortCode(&I::IMCode)}};
    return fields;
}

const MasterRules<EmployeeInput>& employeeRules()
{
    static const MasterRules<EmployeeInput> rules{employeeFields(), loadEmployee, checkEmployee, saveNewEmployee, saveEditedEmployee};
    return rules;
}

std::optional<EmployeeInput> loadEmployee(Tdm& dm, const QString& code)
{
    // The code is trimmed before lookup, the same way saveNewEmployee stores a typed code;
    // makeDefault is ticked only when the stored name equals the current default handler, and
    // never for an empty name.
    std::optional<EmployeeInput> in = loadRecord(dm.con(), employeeFields(), code.trimmed());
    if (in) in->makeDefault = !in->EmpName.isEmpty() && in->EmpName == dm.settings.defaultEmployee();
    return in;
}

std::optional<QString> employeeNameOf(db::Database& db, const QString& nameOrCode)
{
    // Accepts either a name or a code; when several rows match, the one with the smallest EmpCode
    // is taken.
    const auto r = db.firstRow(QStringLiteral("SELECT EmpName FROM ZlEmployee WHERE EmpName=:s OR EmpCode=:s ORDER BY EmpCode LIMIT 1"),
                               {{QStringLiteral("s"), nameOrCode}});
    if (!r) return std::nullopt;
    return r->text(QStringLiteral("EmpName"));
}

// Refuses at the first failing check, in the order of the dialog's fields; a duplicate code is
// looked for only when adding with typed codes, because generated codes come from GetAutoCode.
RuleResult checkEmployee(Tdm& dm, EmployeeInput& in, Mode mode, const Answers&)
{
    db::Database& db = dm.con();
    if (in.EmpCode.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("EmpCode"), QStringLiteral("工号不能为空。"));
    if (in.EmpName.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("EmpName"), QStringLiteral("姓名不能为空。"));
    if (in.EmpSex.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("EmpSex"), QStringLiteral("请选择性别。"));
    if (RuleResult r = checkClass(db, employeeFields().classTable, in.ClassText, QStringLiteral("ClassID"),
                                  QStringLiteral("请选择所属分类。")))
        return r;
    if (in.EmpState.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("EmpState"), QStringLiteral("请选择职员状态。"));
    if (RuleResult r = checkWidths(employeeFields(), in)) return r;
    if (mode == Mode::Add && !autoCodes(dm) && valueTaken(db, kTable, QStringLiteral("EmpCode"), in.EmpCode))
        return RuleResult::refuse(QStringLiteral("EmpCode"), QStringLiteral("系统已存在相同的工号。"));
    return RuleResult::ok();
}

QString saveNewEmployee(Tdm& dm, const EmployeeInput& in)
{
    EmployeeInput row = in;
    // A typed code is stored trimmed so it matches later lookups; the returned code is the one
    // actually stored.
    row.EmpCode = autoCodes(dm) ? dm.GetAutoCode(kTable, QStringLiteral("EmpCode"), QStringLiteral("E")) : in.EmpCode.trimmed();
    insertRecord(dm.con(), employeeFields(), row, stampOf(dm));
    applyDefault(dm, in);
    return row.EmpCode;
}

void saveEditedEmployee(Tdm& dm, const EmployeeInput& in)
{
    updateRecord(dm.con(), employeeFields(), in, stampOf(dm));
    applyDefault(dm, in);
}

DeleteRule employeeDeleteRule()
{
    const QString used = QStringLiteral("该人事资料已经开始使用，不能删除，如不使用请修改为离职状态。");
    DeleteRule rule;
    // Each pair is a bill table and its handler column; these columns hold the employee's name,
    // not the code.
    for (auto [bills, handler] : {std::pair{"CKJH", "JHMan"}, {"CKTH", "THMan"}, {"SXCH", "SXMan"}, {"SXTH", "SXMan"},
                                  {"JHFK", "FKMan"}, {"SXSK", "SKMan"}})
        rule.checks << UseCheck{QString::fromLatin1(bills), QString::fromLatin1(handler), used, {}};
    rule.question = QStringLiteral("是否真的要删除该人事资料。");
    rule.statements = {QStringLiteral("DELETE FROM ZlEmployee WHERE EmpCode=:key")};
    return rule;
}

RuleResult deleteEmployee(db::Database& db, const QString& code, const QString& name, const Answers& answers)
{
    // The checks look for the trimmed name in the handler columns, while the DELETE statement
    // finds the row by its trimmed code.
    return deleteMaster(db, employeeDeleteRule(), answers, name.trimmed(), code.trimmed());
}

} // namespace kv::masterdata
