#pragma once
#include "admin/Refusal.h"
#include "app/AppContext.h"
#include "db/Database.h"

#include <QStringList>
#include <optional>

namespace kv {
class Tdm;
namespace app { class Settings; }
}

namespace kv::admin {

// ---- login ----

// Names of the operators in use, as the login list offers them.
QStringList activeOperatorNames(db::Database& db);
// The operator of a code (ignoring case, as codes are unique ignoring case) or of a name
// (the first row when names repeat), as stored.
std::optional<app::OperatorInfo> operatorByCode(db::Database& db, const QString& code);
std::optional<app::OperatorInfo> operatorByName(db::Database& db, const QString& name);
// The code the login dialog proposes: LastLoginUser with IfLogin 1, otherwise "admin".
QString proposedLoginCode(const app::Settings& settings);

enum class LoginField { None, Code, Name, Password };
// The password part of the login, shared by every way in: the operator of the code, the
// lock-out, the state and the stored hash. Failures are counted and each try is written to
// SysLog as logWord + "：" or logWord + "失败：" and the code. On success *op (when given)
// is the stored operator.
Check<LoginField> verifyOperatorPassword(db::Database& db, const QString& code, const QString& password,
                                         app::OperatorInfo* op = nullptr,
                                         const QString& logWord = QStringLiteral("登陆"));
// The checks of "登 陆(&L)" in order. On success the operator becomes the current
// operator of tdm and its code is written to LastLoginUser; nothing else is written.
Check<LoginField> logIn(Tdm& tdm, const QString& code, const QString& name, const QString& password);

// ---- lock ----

// The typed text, untrimmed, is the operator's password.
bool unlockPasswordMatches(db::Database& db, const QString& code, const QString& typed);

// ---- recovery ----

// The stored question of an operator, trimmed; empty when there is no such operator.
QString storedQuestion(db::Database& db, const QString& code);

enum class RecoveryField { None, Code, Question, Answer };
// The empty-field checks of "提交(&Y)".
Check<RecoveryField> checkRecoveryInput(const QString& code, const QString& question, const QString& answer);
// Code, question and answer (trimmed) belong together. The state of the operator plays no part.
bool recoveryAnswerMatches(db::Database& db, const QString& code, const QString& question, const QString& answer);
// Sets the new password (trimmed, stored hashed) after checking the answer again; false
// and nothing written when it does not match.
bool resetPasswordByAnswer(db::Database& db, const QString& code, const QString& question, const QString& answer,
                           const QString& newPassword);

// ---- change of password ----

enum class PasswordField { None, CurrentUser, OldPassword, Confirm };
// Checks the old password against the stored hash and the two new ones against each
// other, then stores the new one. An empty new password is allowed.
Check<PasswordField> changePassword(db::Database& db, const QString& code, const QString& oldPassword,
                                    const QString& newPassword, const QString& confirm);

// ---- change of question ----

// "code)name" as the question dialog shows the operator, and the code back from it.
QString operatorLabel(const app::OperatorInfo& op);
QString codeOfLabel(const QString& label);

// Checks password, old question and old answer together and stores the new question and
// answer (the answer hashed). The new ones may be empty.
Check<int> changeQuestion(db::Database& db, const QString& code, const QString& password, const QString& oldQuestion,
                          const QString& oldAnswer, const QString& newQuestion, const QString& newAnswer);

} // namespace kv::admin
