#pragma once
#include "admin/Refusal.h"
#include "db/Database.h"

#include <optional>
#include <stdexcept>

namespace kv::admin {

// What the operator dialog collects. state: 1 "使用", 0 "停用", -1 none chosen.
struct OperatorInput {
    QString code;
    QString name;
    QString password;
    QString confirm;
    int state = 1;
    QString question;
    QString answer;
    QString note;
};

// An operator as the dialog shows it in edit mode (password and answer never leave the database).
struct OperatorRecord {
    QString code;
    QString name;
    QString note;
    int state = 1;
};

// Characters the code and password boxes accept.
bool isOperatorCodeChar(QChar c);
bool isPasswordChar(QChar c);
bool isValidPassword(const QString& password); // every character accepted

std::optional<OperatorRecord> readOperator(db::Database& db, const QString& code);
// The operators window's list: code, name, state and note of every operator.
QString operatorListSql();

enum class OperatorMode { Add, Edit };
enum class OperatorField { None, Code, Name, Question, Answer, Password, Confirm, State };

// The checks of "保存(&S)" in order, then the write. Adding inserts the operator (password
// and answer hashed) and copies every ZlFunModule row for it with no right, in one
// transaction. Editing keeps the stored password, question and answer where the box is
// empty, and is refused as editRefusal says. Database errors propagate as db::DbError.
Check<OperatorField> saveOperator(db::Database& db, const QString& currentCode, OperatorMode mode, const OperatorInput& in);

// The refusals of the operators window. currentCode is the logged-in operator,
// selectedCode the grid's row; nullopt when the command may go on.
std::optional<QString> editRefusal(const QString& currentCode, const QString& selectedCode);
std::optional<QString> deleteRefusal(const QString& currentCode, const QString& selectedCode);

// The connection is inside another unit of work.
class BusyError : public std::runtime_error {
public:
    BusyError() : std::runtime_error("busy") {}
};
inline const QString kBusyMessage = QStringLiteral("系统正忙。。。请稍后再试。");

// Deletes the operator and its rights in one transaction after deleteRefusal agreed
// (std::runtime_error with its message otherwise); BusyError inside another transaction.
void deleteOperator(db::Database& db, const QString& currentCode, const QString& selectedCode);

// Writes a change of operators or rights to SysLog: the acting operator's name, the note and
// the acting operator's code.
void logOperatorChange(db::Database& db, const QString& currentCode, const QString& note);

} // namespace kv::admin
