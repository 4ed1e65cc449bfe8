#pragma once
#include "admin/Login.h"
#include "common/RuleResult.h"
#include "db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kv {
class Tdm;
}

namespace kv::admin {

// Credentials for scripts that call the command line once per document: a random 256-bit
// token stands for one operator and carries exactly that operator's rights. Only its
// SHA-256 is stored, so the set holds nothing a reader could log in with; the check is one
// hash and one indexed look-up instead of the password's Argon2id.
struct MachineToken {
    int id = 0;
    QString userCode;
    QString createdBy;
    QDateTime created;
    QDateTime lastUsed;
    bool active = true;
};

// Makes a token for an operator in use and returns its text in *token, the only time it
// is ever shown. Written to the log without the token.
RuleResult createMachineToken(db::Database& db, const QString& userCode, const QString& byName, QString* token);
QList<MachineToken> machineTokens(db::Database& db);
// A revoked token logs nobody in again; revoking one that is revoked already is refused.
RuleResult revokeMachineToken(db::Database& db, int id, const QString& byName);

// The token's operator becomes the current operator of tdm, as a password login does.
// An unknown or revoked token, a disabled operator, and an operator whom the server knows
// by a login role of their own (whose rights only their password may open) are refused.
Check<LoginField> TokenLogin(Tdm& tdm, const QString& token);

} // namespace kv::admin
