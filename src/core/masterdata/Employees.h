#pragma once
#include "masterdata/Deletion.h"
#include "masterdata/RecordRules.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kv { class Tdm; }

namespace kv::masterdata {

// The employee record dialog's fields as typed.
struct EmployeeInput {
    QString EmpCode;
    QString EmpName;
    QString IMCode;      // shown only; a save stores shortCode(EmpName)
    QString EmpSex = QStringLiteral("男性");
    QString EmpPhone;
    QString EmpAddr;
    QDate EmpInDate;
    QString EmpNote;
    QString EmpState = QStringLiteral("在职");
    QString ClassText;   // "MainID)ClassName"
    bool makeDefault = false; // "设为默认经手人"
};

inline const QStringList kEmployeeSexes = {QStringLiteral("男性"), QStringLiteral("女性"), QStringLiteral("未知")};
inline const QStringList kEmployeeStates = {QStringLiteral("在职"), QStringLiteral("离职")};

// The columns of ZlEmployee in the order the employee list shows them.
const MasterFields<EmployeeInput>& employeeFields();
const MasterRules<EmployeeInput>& employeeRules();

// The row with that number; makeDefault tells whether the employee is the default handler.
std::optional<EmployeeInput> loadEmployee(Tdm& dm, const QString& code);

// The name of the employee a bill's handler field names: by name, or by number (the first
// by number when several match); nullopt when none does.
std::optional<QString> employeeNameOf(db::Database& db, const QString& nameOrCode);

// Asks nothing; answers is there for the shape every record check has.
RuleResult checkEmployee(Tdm& dm, EmployeeInput& input, Mode mode, const Answers& answers = {});

// Inserts a checked employee (number from GetAutoCode "E" when AutoEmpCode is 1) and,
// when makeDefault, makes the name the default handler (DefaultEmp) at once. Returns the
// number. Throws db::DbError (std::runtime_error when the setting cannot be written).
QString saveNewEmployee(Tdm& dm, const EmployeeInput& input);
void saveEditedEmployee(Tdm& dm, const EmployeeInput& input);

// Bills keep the handler's name: an employee named as handler of a purchase, sales,
// payment or receipt bill cannot be deleted.
DeleteRule employeeDeleteRule();
RuleResult deleteEmployee(db::Database& db, const QString& code, const QString& name, const Answers& answers = {});

} // namespace kv::masterdata
