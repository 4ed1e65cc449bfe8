#include "masterdata/Employees.h"

#include "common/Prompter.h"
#include "common/TextHelpers.h"
#include "db/Tdm.h"

namespace kv::masterdata {

namespace {

const QString kTable = QStringLiteral("ZlEmployee");

bool autoCodes(const Tdm& dm) { return dm.settings.integer(QStringLiteral("AutoEmpCode")) == 1; }

db::Params employeeParams(const Tdm& dm, const EmployeeInput& in)
{
    const Stamp s = stampOf(dm);
    return {
        {QStringLiteral("sEmpName"), in.EmpName.trimmed()},
        {QStringLiteral("sEmpSex"), in.EmpSex.trimmed()},
        {QStringLiteral("sEmpPhone"), in.EmpPhone.trimmed()},
        {QStringLiteral("sEmpAddr"), in.EmpAddr.trimmed()},
        {QStringLiteral("dEmpInDate"), in.EmpInDate},
        {QStringLiteral("sEmpState"), in.EmpState.trimmed()},
        {QStringLiteral("sEmpNote"), in.EmpNote.trimmed()},
        {QStringLiteral("sOperMan"), s.operatorName},
        {QStringLiteral("dNow"), s.now},
        {QStringLiteral("sIMCode"), shortCode(in.EmpName.trimmed())},
        {QStringLiteral("iClassID"), GetLeadID(in.ClassText)},
    };
}

// The running program proposes the name as handler from now on; unticking never clears it.
void applyDefault(Tdm& dm, const EmployeeInput& in)
{
    if (in.makeDefault) dm.settings.write(QStringLiteral("DefaultEmp"), in.EmpName.trimmed());
}

} // namespace

std::optional<EmployeeInput> loadEmployee(Tdm& dm, const QString& code)
{
    const auto r = dm.con().firstRow(QStringLiteral("SELECT e.*, c.ClassName FROM ZlEmployee e LEFT JOIN ZlEmployeeClass c "
                                                    "ON c.MainID=e.ClassID WHERE e.EmpCode=:sCode"),
                                     {{QStringLiteral("sCode"), code.trimmed()}});
    if (!r) return std::nullopt;
    EmployeeInput in;
    in.EmpCode = r->text(QStringLiteral("EmpCode"));
    in.EmpName = r->text(QStringLiteral("EmpName"));
    in.IMCode = r->text(QStringLiteral("IMCode"));
    in.EmpSex = r->text(QStringLiteral("EmpSex"));
    in.EmpPhone = r->text(QStringLiteral("EmpPhone"));
    in.EmpAddr = r->text(QStringLiteral("EmpAddr"));
    in.EmpInDate = r->date(QStringLiteral("EmpInDate"));
    in.EmpNote = r->text(QStringLiteral("EmpNote"));
    in.EmpState = r->text(QStringLiteral("EmpState"));
    in.ClassText = classText(r->integer(QStringLiteral("ClassID")), r->rawText(QStringLiteral("ClassName")));
    in.makeDefault = !in.EmpName.isEmpty() && in.EmpName == dm.settings.str(QStringLiteral("DefaultEmp")).trimmed();
    return in;
}

Refusal CheckEmployee(Tdm& dm, EmployeeInput& in, Mode mode)
{
    db::Database& db = dm.con();
    if (in.EmpCode.trimmed().isEmpty()) return refuse(QStringLiteral("EmpCode"), QStringLiteral("工号不能为空。"));
    if (in.EmpName.trimmed().isEmpty()) return refuse(QStringLiteral("EmpName"), QStringLiteral("姓名不能为空。"));
    if (in.EmpSex.trimmed().isEmpty()) return refuse(QStringLiteral("EmpSex"), QStringLiteral("请选择性别。"));
    if (auto r = checkClass(db, QStringLiteral("ZlEmployeeClass"), in.ClassText, QStringLiteral("ClassID"), QStringLiteral("请选择所属分类。")))
        return r;
    if (in.EmpState.trimmed().isEmpty()) return refuse(QStringLiteral("EmpState"), QStringLiteral("请选择职员状态。"));
    if (auto r = checkWidths(kTable, {{QStringLiteral("EmpCode"), QStringLiteral("职员工号"), in.EmpCode},
                                      {QStringLiteral("EmpName"), QStringLiteral("职员姓名"), in.EmpName},
                                      {QStringLiteral("EmpPhone"), QStringLiteral("联系电话"), in.EmpPhone},
                                      {QStringLiteral("EmpAddr"), QStringLiteral("联系地址"), in.EmpAddr},
                                      {QStringLiteral("EmpNote"), QStringLiteral("备注说明"), in.EmpNote}}))
        return r;
    if (mode == Mode::Add && !autoCodes(dm) && valueTaken(db, kTable, QStringLiteral("EmpCode"), in.EmpCode))
        return refuse(QStringLiteral("EmpCode"), QStringLiteral("系统已存在相同的工号。"));
    return std::nullopt;
}

QString saveNewEmployee(Tdm& dm, const EmployeeInput& in)
{
    const QString code = autoCodes(dm) ? dm.GetAutoCode(kTable, QStringLiteral("EmpCode"), QStringLiteral("E")) : in.EmpCode.trimmed();
    db::Params p = employeeParams(dm, in);
    p.insert(QStringLiteral("sEmpCode"), code);
    dm.con().exec(QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpSex, EmpPhone, EmpAddr, EmpInDate, EmpState, EmpNote, "
                                 "OperMan, InputDate, LastModDate, IMCode, ClassID) VALUES (:sEmpCode, :sEmpName, :sEmpSex, "
                                 ":sEmpPhone, :sEmpAddr, :dEmpInDate, :sEmpState, :sEmpNote, :sOperMan, :dNow, :dNow, :sIMCode, "
                                 ":iClassID)"),
                  p);
    applyDefault(dm, in);
    return code;
}

void saveEditedEmployee(Tdm& dm, const EmployeeInput& in)
{
    db::Params p = employeeParams(dm, in);
    p.insert(QStringLiteral("sEmpCode"), in.EmpCode.trimmed());
    updateRow(dm.con(),
              QStringLiteral("UPDATE ZlEmployee SET EmpName=:sEmpName, EmpSex=:sEmpSex, EmpPhone=:sEmpPhone, EmpAddr=:sEmpAddr, "
                             "EmpInDate=:dEmpInDate, EmpState=:sEmpState, EmpNote=:sEmpNote, OperMan=:sOperMan, "
                             "LastModDate=:dNow, IMCode=:sIMCode, ClassID=:iClassID WHERE EmpCode=:sEmpCode"),
              p);
    applyDefault(dm, in);
}

DeleteRule employeeDeleteRule()
{
    const QString used = QStringLiteral("该人事资料已经开始使用，不能删除，如不使用请修改为离职状态。");
    DeleteRule rule;
    for (auto [bills, handler] : {std::pair{"CKJH", "JHMan"}, {"CKTH", "THMan"}, {"SXCH", "SXMan"}, {"SXTH", "SXMan"},
                                  {"JHFK", "FKMan"}, {"SXSK", "SKMan"}})
        rule.checks << UseCheck{QString::fromLatin1(bills), QString::fromLatin1(handler), used, {}};
    rule.question = QStringLiteral("是否真的要删除该人事资料。");
    rule.statements = {QStringLiteral("DELETE FROM ZlEmployee WHERE EmpCode=:key")};
    return rule;
}

bool DeleteEmployee(db::Database& db, const QString& code, const QString& name)
{
    return DeleteMaster(db, employeeDeleteRule(), name.trimmed(), code.trimmed());
}

} // namespace kv::masterdata
