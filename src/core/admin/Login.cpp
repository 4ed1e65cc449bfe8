/*
 * Looks up operators in ZlUserInfo and checks their credentials: the password check that every
 * login shares, the lock screen, recovery by question and answer, and changes of password and of
 * question. Every row is found through operatorRow, which compares codes ignoring case, and the
 * stored code is then used as the key for the failure count in LoginThrottle and for the SysLog
 * lines. Secrets are only compared through storedSecretMatches and only written through
 * hashSecret. logIn builds on verifyOperatorPassword, and resetPasswordByAnswer on
 * recoveryAnswerMatches, so each write comes only after a full check.
 */
#include "admin/Login.h"

#include "admin/LoginThrottle.h"
#include "common/OperatorCommon.h"
#include "admin/OperatorConnection.h"
#include "admin/ServerRights.h"
#include "admin/StoredSecrets.h"
#include "session/SysLog.h"
#include "app/Settings.h"
#include "session/Tdm.h"

namespace kv::admin {

namespace {

// Codes are unique ignoring case, so a code typed in another case names the same operator.
const QString kByCode = QStringLiteral(" FROM ZlUserInfo WHERE LOWER(UserCode)=LOWER(:sCode)");

// The column list is pasted into the SQL text, while the code goes in as a bound, trimmed
// parameter. Callers here pass only fixed column names. LIMIT 1 yields at most one row.
std::optional<db::Row> operatorRow(db::Database& db, const QString& columns, const QString& code)
{
    return db.firstRow(QStringLiteral("SELECT ") + columns + kByCode + QStringLiteral(" LIMIT 1"),
                       {{QStringLiteral("sCode"), code.trimmed()}});
}

// The row must have been selected with UserCode and UserName. An absent row gives nullopt.
std::optional<app::OperatorInfo> infoOf(const std::optional<db::Row>& r)
{
    if (!r) return std::nullopt;
    return app::OperatorInfo{r->text(QStringLiteral("UserCode")), r->text(QStringLiteral("UserName"))};
}

} // namespace

// Only operators with UseState 1 are listed. With no ORDER BY, the order is whatever the database
// returns.
QStringList activeOperatorNames(db::Database& db)
{
    QStringList names;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT UserName FROM ZlUserInfo WHERE UseState=1")))
        names << r.text(QStringLiteral("UserName"));
    return names;
}

std::optional<app::OperatorInfo> operatorByCode(db::Database& db, const QString& code)
{
    return infoOf(operatorRow(db, QStringLiteral("UserCode, UserName"), code));
}

// Unlike the code, the name must match exactly, case included. With no ORDER BY, which of two
// equal names wins is up to the database.
std::optional<app::OperatorInfo> operatorByName(db::Database& db, const QString& name)
{
    return infoOf(db.firstRow(QStringLiteral("SELECT UserCode, UserName FROM ZlUserInfo WHERE UserName=:sName LIMIT 1"),
                              {{QStringLiteral("sName"), name.trimmed()}}));
}

QString proposedLoginCode(const app::Settings& settings)
{
    if (settings.rememberLogin()) return settings.lastLoginUser().trimmed();
    return kAdminCode;
}

Check<LoginField> verifyOperatorPassword(db::Database& db, const QString& code, const QString& password,
                                         app::OperatorInfo* op, const QString& logWord)
{
    // Every later step keys on the stored code, not the typed one. Typing "ADMIN" for the row
    // "admin" therefore hits the same lock, count and log as "admin" does.
    const auto row = operatorRow(db, QStringLiteral("UserCode, UserName, UseState"), code);
    // An unknown code counts no failure, since there is no operator to count it against.
    if (!row) return Refusal<LoginField>{QStringLiteral("此用户编码不存在。"), LoginField::Code};
    const QString storedCode = row->text(QStringLiteral("UserCode"));
    const QString storedName = row->text(QStringLiteral("UserName"));
    // While locked out not even the right password is tried, so guessing gains nothing.
    if (const int seconds = lockedSeconds(db, storedCode))
        return Refusal<LoginField>{lockedOutText(seconds), LoginField::Password};
    // A disabled operator gets the same answer as a wrong password.
    if (row->integer(QStringLiteral("UseState")) != 1
        || !storedSecretMatches(db, storedCode, Secret::Password, password.trimmed())) {
        // The failure is counted before the log line, so the next try already sees a lock this
        // failure earns.
        recordLoginFailure(db, storedCode);
        writeSysLog(db, storedName, QStringLiteral("%1失败：%2").arg(logWord, storedCode));
        return Refusal<LoginField>{QStringLiteral("登陆失败，用户名或密码错误，请重新输入您的密码。"), LoginField::Password};
    }
    // A success resets the count, so the free attempts start over.
    clearLoginFailures(db, storedCode);
    writeSysLog(db, storedName, QStringLiteral("%1：%2").arg(logWord, storedCode));
    // The row is known to exist here, so infoOf always gives a value.
    if (op) *op = *infoOf(row);
    return std::nullopt;
}

Check<LoginField> logIn(Tdm& tdm, const QString& code, const QString& name, const QString& password)
{
    // The checks run in order code, name, password, and the first failure wins. The name is only
    // required to be non-empty; it is never compared with the operator's stored name.
    if (code.trimmed().isEmpty()) return Refusal<LoginField>{QStringLiteral("请键入用户编码。"), LoginField::Code};
    if (name.trimmed().isEmpty()) return Refusal<LoginField>{QStringLiteral("用户名称不能为空。"), LoginField::Name};
    app::OperatorInfo op;
    if (auto refusal = verifyOperatorPassword(tdm.con(), code, password, &op)) return refusal;
    const QString storedCode = op.code;

    // The operator becomes current before the settings write. A failed write is swallowed below,
    // so the operator stays logged in even then.
    tdm.currentOperator = op;
    try {
        // Rewriting the file with the value it holds would only cost every login a write.
        if (tdm.settings.lastLoginUser() != tdm.currentOperator.code)
            tdm.settings.write(QStringLiteral("LastLoginUser"), tdm.currentOperator.code);
    } catch (const std::exception&) {
        // Only the proposal of the next login depends on it; a read-only directory must not
        // keep the operator out.
    }
    // On a server set whose rights the server enforces, the session goes on under the
    // operator's own login.
    if (tdm.dbType == 929) connectAsOperator(tdm, storedCode, password);
    return std::nullopt;
}

// Unlike verifyOperatorPassword, this checks no lock, counts no failure and writes no log. The
// typed text is passed on exactly as given.
bool unlockPasswordMatches(db::Database& db, const QString& code, const QString& typed)
{
    return storedSecretMatches(db, code, Secret::Password, typed);
}

// An unknown code gives an empty string rather than a refusal.
QString storedQuestion(db::Database& db, const QString& code)
{
    const auto row = operatorRow(db, QStringLiteral("UserWenTi"), code);
    return row ? row->text(QStringLiteral("UserWenTi")) : QString();
}

// The first empty field wins: for example, an empty code with an empty answer reports Code.
Check<RecoveryField> checkRecoveryInput(const QString& code, const QString& question, const QString& answer)
{
    if (code.trimmed().isEmpty()) return Refusal<RecoveryField>{QStringLiteral("请输入用户编码。"), RecoveryField::Code};
    if (question.trimmed().isEmpty())
        return Refusal<RecoveryField>{QStringLiteral("请输入密码提示问题。"), RecoveryField::Question};
    if (answer.trimmed().isEmpty())
        return Refusal<RecoveryField>{QStringLiteral("请输入密码提示答案。"), RecoveryField::Answer};
    return std::nullopt;
}

bool recoveryAnswerMatches(db::Database& db, const QString& code, const QString& question, const QString& answer)
{
    // Incomplete input returns false without counting a failure.
    if (checkRecoveryInput(code, question, answer)) return false;
    const auto row = operatorRow(db, QStringLiteral("UserCode, UserName, UserWenTi"), code);
    if (!row) return false;
    // Answers count against the same lock as passwords: recovery is another way in.
    const QString storedCode = row->text(QStringLiteral("UserCode"));
    // While locked, the answer is not even compared and no further failure is counted.
    if (lockedSeconds(db, storedCode) > 0) return false;
    // The stored question must equal the trimmed typed question exactly. The answer is checked
    // only against its hash.
    const bool matches = row->text(QStringLiteral("UserWenTi")) == question.trimmed()
        && storedSecretMatches(db, storedCode, Secret::Answer, answer.trimmed());
    // A wrong question or answer raises the same counter as a wrong password.
    if (!matches) {
        recordLoginFailure(db, storedCode);
        writeSysLog(db, row->text(QStringLiteral("UserName")), QStringLiteral("找回密码失败：%1").arg(storedCode));
    }
    return matches;
}

bool resetPasswordByAnswer(db::Database& db, const QString& code, const QString& question, const QString& answer,
                           const QString& newPassword)
{
    // The whole check runs again here, so a mismatch at this point is counted and logged too. The
    // update, the reset of the count and the log line then share one transaction.
    if (!recoveryAnswerMatches(db, code, question, answer)) return false;
    db::Transaction tx(db);
    db.exec(QStringLiteral("UPDATE ZlUserInfo SET UserPassWord=:sPassWord WHERE LOWER(UserCode)=LOWER(:sCode)"),
            {{QStringLiteral("sPassWord"), hashSecret(newPassword.trimmed())}, {QStringLiteral("sCode"), code.trimmed()}});
    // The row is read again to log the stored code and name. The typed code is only a fallback.
    const auto op = operatorByCode(db, code);
    clearLoginFailures(db, op ? op->code : code);
    writeSysLog(db, op ? op->name : code.trimmed(), QStringLiteral("找回密码并重置：%1").arg(op ? op->code : code.trimmed()));
    tx.commit();
    return true;
}

// The checks run in order user, old password, confirmation. The old password goes through
// unlockPasswordMatches, so wrong guesses here are neither counted nor locked.
Check<PasswordField> changePassword(db::Database& db, const QString& code, const QString& oldPassword,
                                    const QString& newPassword, const QString& confirm)
{
    if (code.trimmed().isEmpty())
        return Refusal<PasswordField>{QStringLiteral("当前用户不能为空。"), PasswordField::CurrentUser};
    if (!unlockPasswordMatches(db, code, oldPassword.trimmed()))
        return Refusal<PasswordField>{QStringLiteral("旧密码不正确。"), PasswordField::OldPassword};
    if (newPassword.trimmed() != confirm.trimmed())
        return Refusal<PasswordField>{QStringLiteral("两次输入的新密码不一致，请重新输入。"), PasswordField::Confirm};
    // On their own server login an operator may not write the operator table: the
    // server's checked function changes their row, and their login's password with it.
    if (connectedAsOperator(db)) {
        // The new password is not hashed into ZlUserInfo on this path; the server-side call does
        // the change.
        changeOwnServerPassword(db, code, oldPassword.trimmed(), newPassword.trimmed());
        return std::nullopt;
    }
    // Both new fields are trimmed before they are compared and hashed, so "abc " and "abc" count
    // as equal.
    db.exec(QStringLiteral("UPDATE ZlUserInfo SET UserPassWord=:sPassWord WHERE LOWER(UserCode)=LOWER(:sCode)"),
            {{QStringLiteral("sPassWord"), hashSecret(newPassword.trimmed())}, {QStringLiteral("sCode"), code.trimmed()}});
    return std::nullopt;
}

// For example, code "op1" and name "张三" give "op1)张三", and codeOfLabel turns that back into "op1".
QString operatorLabel(const app::OperatorInfo& op) { return op.code + QLatin1Char(')') + op.name; }

// Text from the first ')' on is dropped. A label without ')' comes back whole, trimmed.
QString codeOfLabel(const QString& label) { return label.section(QLatin1Char(')'), 0, 0).trimmed(); }

// One message covers every mismatch, so the answer does not reveal which of the three was wrong.
// Nothing is counted against the lock here.
Check<int> changeQuestion(db::Database& db, const QString& code, const QString& password, const QString& oldQuestion,
                          const QString& oldAnswer, const QString& newQuestion, const QString& newAnswer)
{
    if (code.trimmed().isEmpty())
        return Refusal<int>{QStringLiteral("当前的操作员为空，不能操作，请关闭该窗口或退出软件重新登陆再重试。")};
    const auto row = operatorRow(db, QStringLiteral("UserWenTi"), code);
    const bool matches = row && row->text(QStringLiteral("UserWenTi")) == oldQuestion.trimmed()
        && storedSecretMatches(db, code, Secret::Password, password.trimmed())
        && storedSecretMatches(db, code, Secret::Answer, oldAnswer.trimmed());
    if (!matches) return Refusal<int>{QStringLiteral("密码或密码提示问题错误，请重新输入。")};
    // The question is stored trimmed and in plain text; only the answer is hashed.
    db.exec(QStringLiteral("UPDATE ZlUserInfo SET UserWenTi=:sWenTi, UserDaan=:sDaan WHERE LOWER(UserCode)=LOWER(:sCode)"),
            {{QStringLiteral("sWenTi"), newQuestion.trimmed()},
             {QStringLiteral("sDaan"), hashSecret(newAnswer.trimmed())},
             {QStringLiteral("sCode"), code.trimmed()}});
    return std::nullopt;
}

} // namespace kv::admin
