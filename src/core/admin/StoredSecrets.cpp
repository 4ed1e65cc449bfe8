/*
 * Checks a typed password or recovery answer against an operator's stored one, choosing one of two
 * paths on each call. On a PostgreSQL set that has kv_secret_matches, the server gives out only
 * the stored hash's settings; the text is hashed here and the server compares the hashes.
 * Otherwise the stored hash is read from ZlUserInfo and compared with secretMatches.
 */
#include "admin/StoredSecrets.h"

#include "common/OperatorCommon.h"
#include "common/PasswordHash.h"

namespace kv::admin {

namespace {

QString whichText(Secret which) { return which == Secret::Answer ? QStringLiteral("answer") : QStringLiteral("password"); }

db::Params paramsOf(const QString& code, Secret which)
{
    return {{QStringLiteral("sCode"), code.trimmed()}, {QStringLiteral("sWhich"), whichText(which)}};
}

} // namespace

bool serverKeepsSecrets(db::Database& db)
{
    return !db.isSqlite() && db.exists(QStringLiteral("SELECT 1 FROM pg_proc WHERE proname='kv_secret_matches'"));
}

std::optional<QString> serverProofOf(db::Database& db, const QString& code, Secret which, const QString& typed)
{
    const QVariant settings = db.scalar(QStringLiteral("SELECT kv_secret_settings(:sCode, :sWhich)"), paramsOf(code, which));
    if (settings.isNull()) return std::nullopt;
    // Empty settings mean an empty stored secret, so only empty typed text matches, as an empty
    // proof.
    if (settings.toString().isEmpty()) return typed.isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
    const QString proof = hashWithSettings(settings.toString(), typed);
    // An empty hash counts as no match, so it is never taken for that empty proof.
    if (proof.isEmpty()) return std::nullopt;
    return proof;
}

bool storedSecretMatches(db::Database& db, const QString& code, Secret which, const QString& typed)
{
    if (serverKeepsSecrets(db)) {
        const auto proof = serverProofOf(db, code, which, typed);
        if (!proof) return false;
        // An empty proof is a match without asking the server.
        if (proof->isEmpty()) return true;
        db::Params p = paramsOf(code, which);
        p.insert(QStringLiteral("sHash"), *proof);
        return db.scalar(QStringLiteral("SELECT kv_secret_matches(:sCode, :sWhich, :sHash)"), p).toBool();
    }
    // The column is one of two fixed names and never comes from input.
    const QString column = which == Secret::Answer ? QStringLiteral("UserDaan") : QStringLiteral("UserPassWord");
    const auto row = db.firstRow(QStringLiteral("SELECT %1 FROM ZlUserInfo WHERE LOWER(UserCode)=LOWER(:sCode) LIMIT 1").arg(column),
                                 {{QStringLiteral("sCode"), code.trimmed()}});
    return row && secretMatches(row->rawText(column), typed);
}

} // namespace kv::admin
