/*
 * Rules for operator accounts: recognizing the administrator code, comparing codes, the fixed
 * password questions, and hashing and checking secrets through PasswordHash.
 */
#include "common/OperatorCommon.h"

#include "common/PasswordHash.h"

namespace kv::admin {

// Case-sensitive, unlike isAdminCode: "ADMIN" is an admin code but not the administrator.
bool isAdministrator(const QString& currentCode) { return currentCode.trimmed() == kAdminCode; }

bool sameCode(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

bool isAdminCode(const QString& code) { return sameCode(code, kAdminCode); }

const QStringList& passwordQuestions()
{
    static const QStringList questions = {
        QStringLiteral("我最爱的人是谁"),     QStringLiteral("我爸爸的名字是什么"), QStringLiteral("我妈妈的名字是什么"),
        QStringLiteral("我的家乡在那里"),     QStringLiteral("我的生日是多少"),     QStringLiteral("我小学的名字是什么"),
        QStringLiteral("我大学的名字是什么"), QStringLiteral("我配偶的名字是什么"), QStringLiteral("我的小学老师是谁"),
        QStringLiteral("我的中学老师是谁"),
    };
    return questions;
}

QString hashSecret(const QString& plain) { return hashPassword(plain); }

bool secretMatches(const QString& stored, const QString& typed)
{
    // A blank stored value matches only a typed text that is exactly empty; typed spaces do not
    // match.
    if (stored.trimmed().isEmpty()) return typed.isEmpty();
    return verifyPassword(stored, typed);
}

} // namespace kv::admin
