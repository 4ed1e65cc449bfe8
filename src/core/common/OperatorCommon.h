#pragma once
#include <QString>
#include <QStringList>

namespace kv::admin {

// The built-in administrator every account set carries.
inline const QString kAdminCode = QStringLiteral("admin");
inline const QString kAdminName = QStringLiteral("超级管理员");

// The current operator is the administrator when the trimmed code is exactly "admin".
bool isAdministrator(const QString& currentCode);
// Codes compared with each other (or with "admin") ignore case.
bool sameCode(const QString& a, const QString& b);
bool isAdminCode(const QString& code);

// The password questions offered wherever a question is chosen, in order.
const QStringList& passwordQuestions();

// Operator passwords and answers are kept as Argon2id hashes. A stored empty value (a
// row written before it had an answer) stands for the empty secret.
QString hashSecret(const QString& plain);
bool secretMatches(const QString& stored, const QString& typed);

} // namespace kv::admin
