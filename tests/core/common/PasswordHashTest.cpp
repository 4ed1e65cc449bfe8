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
        EXPECT_FALSE(h.contains(plain) && !plain.isEmpty());
        EXPECT_TRUE(verifyPassword(h, plain));
        EXPECT_FALSE(verifyPassword(h, plain + "x"));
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
    EXPECT_FALSE(verifyPassword(QString(300, 'x'), ""));
}
