/*
 * Tests kv password hashing end to end. hashPassword gives an argon2id string that verifyPassword
 * accepts only for the same password, and each call gives a different hash. Empty or malformed
 * stored values never verify. hashSettings and hashWithSettings let a password be hashed again
 * with a stored hash's parameters and salt.
 */
#include "common/PasswordHash.h"

#include <gtest/gtest.h>

using kv::hashPassword;
using kv::verifyPassword;

TEST(PasswordHash, VerifiesOnlyTheSamePassword)
{
    for (const QString& plain : {QString(), QString("abc123"), QString("密码~!._")}) {
        const QString h = hashPassword(plain);
        EXPECT_TRUE(h.startsWith("$argon2id$")) << h.toStdString();
        EXPECT_LT(h.size(), kv::kPasswordHashMaxChars);
        // The hash must not contain the plain text; the empty password is exempt because every
        // string contains it.
        EXPECT_FALSE(h.contains(plain) && !plain.isEmpty());
        EXPECT_TRUE(verifyPassword(h, plain));
        EXPECT_FALSE(verifyPassword(h, plain + "x"));
        // Upper-casing plus a trailing space covers differences of case and whitespace; for the
        // empty password the input is just " ".
        EXPECT_FALSE(verifyPassword(h, plain.toUpper() + " "));
    }
}

TEST(PasswordHash, SaltsEveryHash)
{
    EXPECT_NE(hashPassword("same"), hashPassword("same"));
}

TEST(PasswordHash, RefusesEmptyAndMalformedHashes)
{
    EXPECT_FALSE(verifyPassword(QString(), QString()));
    EXPECT_FALSE(verifyPassword("abc", "abc"));
    EXPECT_FALSE(verifyPassword("$argon2id$v=19$m=65536,t=2,p=1$broken", ""));
    // A long run of one letter is not a hash and must not verify.
    EXPECT_FALSE(verifyPassword(QString(300, 'x'), ""));
}

// A password typed elsewhere, hashed with a stored hash's settings, is that hash exactly
// when it is its password; settings no hash of this program carries give nothing.
TEST(PasswordHash, HashesWithTheSettingsOfAStoredHash)
{
    for (const QString& plain : {QString(), QString("abc123"), QString("密码~!._")}) {
        const QString h = hashPassword(plain);
        const QString settings = kv::hashSettings(h);
        EXPECT_TRUE(h.startsWith(settings + "$"));
        EXPECT_EQ(kv::hashWithSettings(settings, plain), h);
        EXPECT_NE(kv::hashWithSettings(settings, plain + "x"), h);
    }
    // The salt is the last $-separated field of the settings. Reusing a real salt means each bad
    // case below differs only in the field it changes: memory, time, parallelism, variant or a
    // too-short salt.
    const QString salt = kv::hashSettings(hashPassword("x")).section('$', -1);
    for (const QString& settings : {QString(), QString("abc"), "$argon2id$v=19$m=4194304,t=2,p=1$" + salt,
                                    "$argon2id$v=19$m=65536,t=99,p=1$" + salt, "$argon2id$v=19$m=65536,t=2,p=4$" + salt,
                                    "$argon2i$v=19$m=65536,t=2,p=1$" + salt, QString("$argon2id$v=19$m=65536,t=2,p=1$short")})
        EXPECT_EQ(kv::hashWithSettings(settings, "x"), QString()) << settings.toStdString();
}
