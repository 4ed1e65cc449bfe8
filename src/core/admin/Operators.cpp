/*
 * Validates and writes operators for the operators window. saveOperator runs the dialog's checks
 * in order, then hands the input to addOperator or editOperator. deleteOperator first asks
 * deleteRefusal. Each write runs in one db::Transaction whose last steps are the server login, on
 * a server with its own rights, and the log row from logOperatorChange, with commit after them.
 * Passwords and answers are stored only through hashSecret, while the question is stored as typed.
 * Every lookup of a code goes through LOWER() and so ignores case.
 */
#include "admin/Operators.h"

#include "common/OperatorCommon.h"
#include "admin/ServerRights.h"
#include "session/SysLog.h"

namespace kv::admin {

namespace {

// Only adding enforces this limit, so an existing longer code can still be edited.
constexpr int kCodeMaxChars = 10;

bool isAsciiLetterOrDigit(QChar c)
{
    // Only the ASCII ranges count: a full-width digit or a Chinese character is refused even
    // though QChar would call it a letter or number.
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

bool allOf(const QString& s, bool (*accept)(QChar))
{
    // An empty string passes, so an empty password is valid.
    for (QChar c : s)
        if (!accept(c)) return false;
    return true;
}

Refusal<OperatorField> refuse(const char* message, OperatorField field = OperatorField::None)
{
    return {QString::fromUtf8(message), field};
}

} // namespace

// The log names the operator who acted by name and, in the note, the codes involved.
void logOperatorChange(db::Database& db, const QString& currentCode, const QString& note)
{
    // With no row or an empty name, the trimmed code stands in; e.g. an unknown " u7 " gives user
    // "u7" and note "<note>（操作员 u7）".
    const QString name = db.scalar(QStringLiteral("SELECT UserName FROM ZlUserInfo WHERE LOWER(UserCode)=LOWER(:sCode)"),
                                   {{QStringLiteral("sCode"), currentCode.trimmed()}})
                             .toString();
    writeSysLog(db, name.isEmpty() ? currentCode.trimmed() : name, QStringLiteral("%1（操作员 %2）").arg(note, currentCode.trimmed()));
}

namespace {

void addOperator(db::Database& db, const QString& currentCode, const OperatorInput& in)
{
    db::Transaction tx(db);
    // The answer is hashed like the password; the question is not.
    db.exec(QStringLiteral("INSERT INTO ZlUserInfo(UserCode, UserName, UserPassWord, UserNote, UseState, UserWenTi, UserDaan) "
                           "VALUES(:sCode, :sName, :sPassWord, :sNote, :iState, :sWenTi, :sDaan)"),
            {{QStringLiteral("sCode"), in.code.trimmed()},
             {QStringLiteral("sName"), in.name.trimmed()},
             {QStringLiteral("sPassWord"), hashSecret(in.password.trimmed())},
             {QStringLiteral("sNote"), in.note.trimmed()},
             {QStringLiteral("iState"), in.state},
             {QStringLiteral("sWenTi"), in.question.trimmed()},
             {QStringLiteral("sDaan"), hashSecret(in.answer.trimmed())}});
    // A new operator starts with every module refused.
    db.exec(QStringLiteral("INSERT INTO ZlUserModule(UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
                           "SELECT :sUserCode, MainKey, UpKey, TRIM(ModuleEnName), TRIM(ModuleChName), IfForm, 0 FROM ZlFunModule"),
            {{QStringLiteral("sUserCode"), in.code.trimmed()}});
    // On a server with its own rights the operator's login comes with them, or not at all.
    if (hasServerRights(db)) setOperatorLogin(db, in.code.trimmed(), in.password.trimmed());
    logOperatorChange(db, currentCode, QStringLiteral("新增操作员 %1").arg(in.code.trimmed()));
    tx.commit();
}

void editOperator(db::Database& db, const QString& currentCode, const OperatorInput& in)
{
    // The code appears only in the WHERE clause and is never updated, so an operator keeps their
    // code when edited.
    QString sql = QStringLiteral("UPDATE ZlUserInfo SET UserName=:sName, UseState=:iState, UserNote=:sNote");
    db::Params p{{QStringLiteral("sName"), in.name.trimmed()},
                 {QStringLiteral("iState"), in.state},
                 {QStringLiteral("sNote"), in.note.trimmed()},
                 {QStringLiteral("sCode"), in.code.trimmed()}};
    // An empty box keeps what is stored.
    if (!in.password.trimmed().isEmpty()) {
        sql += QStringLiteral(", UserPassWord=:sPassWord");
        p.insert(QStringLiteral("sPassWord"), hashSecret(in.password.trimmed()));
    }
    if (!in.question.trimmed().isEmpty()) {
        sql += QStringLiteral(", UserWenTi=:sWenTi");
        p.insert(QStringLiteral("sWenTi"), in.question.trimmed());
    }
    if (!in.answer.trimmed().isEmpty()) {
        sql += QStringLiteral(", UserDaan=:sDaan");
        p.insert(QStringLiteral("sDaan"), hashSecret(in.answer.trimmed()));
    }
    db::Transaction tx(db);
    db.exec(sql + QStringLiteral(" WHERE LOWER(UserCode)=LOWER(:sCode)"), p);
    // The server login changes only with a new password: an empty box leaves both the stored hash
    // and the login's password as they were.
    if (!in.password.trimmed().isEmpty() && hasServerRights(db)) setOperatorLogin(db, in.code.trimmed(), in.password.trimmed());
    logOperatorChange(db, currentCode, QStringLiteral("修改操作员 %1").arg(in.code.trimmed()));
    tx.commit();
}

} // namespace

bool isOperatorCodeChar(QChar c) { return isAsciiLetterOrDigit(c); }

bool isPasswordChar(QChar c)
{
    // Beyond ASCII letters and digits only ! . _ and ~ are accepted; saveOperator trims first, so
    // only an inner space makes a password invalid.
    return isAsciiLetterOrDigit(c) || c == QLatin1Char('!') || c == QLatin1Char('.') || c == QLatin1Char('_')
        || c == QLatin1Char('~');
}

bool isValidPassword(const QString& password) { return allOf(password, isPasswordChar); }

QString operatorListSql()
{
    // The state in the words of the operator dialog's list, not the stored number.
    return QStringLiteral("SELECT UserCode, UserName, UseState, CASE WHEN UseState = 1 THEN '使用' ELSE '停用' END AS UseStateText, "
                          "UserNote FROM ZlUserInfo");
}

std::optional<OperatorRecord> readOperator(db::Database& db, const QString& code)
{
    // LIMIT 1 picks one row when codes differ only in case; the record carries the stored spelling
    // of the code.
    const auto r = db.firstRow(QStringLiteral("SELECT UserCode, UserName, UserNote, UseState FROM ZlUserInfo "
                                              "WHERE LOWER(UserCode)=LOWER(:sCode) LIMIT 1"),
                               {{QStringLiteral("sCode"), code.trimmed()}});
    if (!r) return std::nullopt;
    return OperatorRecord{r->text(QStringLiteral("UserCode")), r->text(QStringLiteral("UserName")),
                          r->text(QStringLiteral("UserNote")), r->integer(QStringLiteral("UseState"))};
}

Check<OperatorField> saveOperator(db::Database& db, const QString& currentCode, OperatorMode mode, const OperatorInput& in)
{
    const bool adding = mode == OperatorMode::Add;
    const QString code = in.code.trimmed();
    // The first failing check wins, and nothing is written until all of them have passed.
    if (code.isEmpty()) return refuse("用户编码不能为空。", OperatorField::Code);
    if (!adding) {
        // Editing is refused before any field is looked at when the current operator may not touch
        // the selected one.
        if (auto refusal = editRefusal(currentCode, code)) return Refusal<OperatorField>{*refusal};
    }
    // The key filter of the box keeps these out; pasted text must not slip past it.
    if (adding && (code.size() > kCodeMaxChars || !allOf(code, isOperatorCodeChar)))
        return refuse("非法的用户编号。", OperatorField::Code);
    if (in.name.trimmed().isEmpty()) return refuse("用户名称不能为空。", OperatorField::Name);
    if (adding && in.question.trimmed().isEmpty())
        return refuse("请输入密码提示问题，用于找回密码。", OperatorField::Question);
    if (adding && in.answer.trimmed().isEmpty())
        return refuse("请输入密码提示问题的回答，用于找回客码。", OperatorField::Answer);
    // Compared after trimming, so " pw" and "pw" match; both empty also match, and adding then
    // stores the hash of an empty password.
    if (in.password.trimmed() != in.confirm.trimmed())
        return refuse("两次输入的用户密码不一致，请重新输入。", OperatorField::Confirm);
    if (!isValidPassword(in.password.trimmed())) return refuse("非法的密码字符。", OperatorField::Password);
    // Only 0 and 1 are stored; the dialog's -1 or any other value stops here.
    if (in.state != 0 && in.state != 1) return refuse("请选择该用户的状态。", OperatorField::State);
    if (in.state == 0 && isAdminCode(code)) return refuse("系统内置帐号，不能停用。", OperatorField::State);
    if (adding) {
        // The duplicate test ignores case, so "Abc" is refused when "abc" exists.
        if (db.exists(QStringLiteral("SELECT 1 FROM ZlUserInfo WHERE LOWER(UserCode)=LOWER(:sCode) LIMIT 1"),
                      {{QStringLiteral("sCode"), code}}))
            return refuse("系统已存在相同的用户编码，请重新输入。", OperatorField::Code);
        // Comes after the duplicate test, so an existing administrator row gets the duplicate
        // message first.
        if (isAdminCode(code) || in.name.trimmed() == kAdminName)
            return refuse("该用户为系统内置帐户，不能添加，请重新输入。", OperatorField::Code);
        addOperator(db, currentCode, in);
    } else {
        editOperator(db, currentCode, in);
    }
    return std::nullopt;
}

std::optional<QString> editRefusal(const QString& currentCode, const QString& selectedCode)
{
    if (selectedCode.trimmed().isEmpty()) return QStringLiteral("请选中列表中的用户。");
    // An administrator may edit anyone, any other operator only their own row.
    if (!isAdministrator(currentCode) && !sameCode(selectedCode, currentCode))
        return QStringLiteral("您不是系统管理员，不能修改其它操作员信息。");
    return std::nullopt;
}

std::optional<QString> deleteRefusal(const QString& currentCode, const QString& selectedCode)
{
    // The order decides the message: no selection, then the caller's rights, then the built-in
    // account.
    if (selectedCode.trimmed().isEmpty()) return QStringLiteral("请选择一个操作员。");
    if (!isAdministrator(currentCode)) return QStringLiteral("不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。");
    if (isAdminCode(selectedCode)) return QStringLiteral("系统内置的管理员帐号不能删除。");
    return std::nullopt;
}

void deleteOperator(db::Database& db, const QString& currentCode, const QString& selectedCode)
{
    if (auto refusal = deleteRefusal(currentCode, selectedCode)) throw std::runtime_error(refusal->toStdString());
    // Checked before the transaction is opened, so a connection already inside another unit of
    // work is left untouched.
    if (db.inTransaction()) throw BusyError();
    const db::Params p{{QStringLiteral("sUserCode"), selectedCode.trimmed()}};
    db::Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM ZlUserInfo WHERE LOWER(UserCode)=LOWER(:sUserCode)"), p);
    // The rights rows go together with the user row, and both deletes ignore the case of the code.
    db.exec(QStringLiteral("DELETE FROM ZlUserModule WHERE LOWER(UserCode)=LOWER(:sUserCode)"), p);
    logOperatorChange(db, currentCode, QStringLiteral("删除操作员 %1").arg(selectedCode.trimmed()));
    tx.commit();
}

} // namespace kv::admin
