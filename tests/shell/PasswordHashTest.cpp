/*
 * Checks that a password is normalized before it is hashed or compared, and that a stored value
 * may be either an Argon2id hash or plain text. Verification handles both forms, so the tests run
 * the same kind of typed input against each.
 */
#include "shell/PasswordHash.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using shell::hashPassword;
using shell::isPasswordHash;
using shell::normalizePassword;
using shell::verifyPassword;

TEST(PasswordHash, NormalizesCaseAndSurroundingBlanks)
{
    EXPECT_EQ(normalizePassword("  secret1 "), "SECRET1");
    EXPECT_EQ(normalizePassword("Se Cret"), "SE CRET");
    EXPECT_EQ(normalizePassword("   "), "");
    EXPECT_EQ(normalizePassword(""), "");
}

TEST(PasswordHash, HashIsSaltedArgon2idThatFitsTheColumn)
{
    const std::string first = hashPassword("secret1");
    const std::string second = hashPassword("secret1");
    EXPECT_TRUE(first.starts_with("$argon2id$"));
    EXPECT_NE(first, second) << "each hash carries a fresh salt";
    EXPECT_TRUE(isPasswordHash(first));
    EXPECT_LE(first.size(), 128U) << "the employee table keeps the password in 128 characters";
    EXPECT_EQ(first.find("SECRET1"), std::string::npos);
}

TEST(PasswordHash, HashMatchesTheNormalizedPasswordOnly)
{
    const std::string stored = hashPassword(" Secret1 ");
    struct Case {
        const char* typed;
        bool matches;
    };
    for (const Case& c : {Case{"secret1", true}, Case{"SECRET1", true}, Case{"  sEcReT1  ", true},
                          Case{"secret2", false}, Case{"secret", false}, Case{"", false}, Case{"  ", false}}) {
        EXPECT_EQ(verifyPassword(c.typed, stored), c.matches) << c.typed;
    }
}

TEST(PasswordHash, PlainTextOfAnEarlierInstallationIsComparedAsText)
{
    EXPECT_FALSE(isPasswordHash("OLDPASS"));
    EXPECT_TRUE(verifyPassword("oldpass", "OLDPASS"));
    // The stored text also has lower case and a trailing blank, so both sides must be normalized
    // to OLDPASS before they are compared.
    EXPECT_TRUE(verifyPassword(" OldPass ", "oldpass "));
    EXPECT_FALSE(verifyPassword("oldpas", "OLDPASS"));
    EXPECT_FALSE(verifyPassword("oldpasss", "OLDPASS"));
}

TEST(PasswordHash, NoStoredPasswordNeverMatches)
{
    EXPECT_FALSE(verifyPassword("anything", ""));
    EXPECT_FALSE(verifyPassword("anything", "   "));
}

TEST(PasswordHash, AnEmptyPasswordIsNotStored)
{
    // Three blanks normalize to an empty string, and it is that result which is refused.
    EXPECT_THROW(hashPassword("   "), std::invalid_argument);
}

TEST(PasswordHash, AHashDamagedInStorageDoesNotMatch)
{
    std::string stored = hashPassword("secret1");
    // The choice between 'A' and 'B' guarantees a real change even when the hash already ends in
    // 'A'; length and prefix stay intact, so the value still looks like a hash.
    stored.back() = stored.back() == 'A' ? 'B' : 'A';
    EXPECT_FALSE(verifyPassword("secret1", stored));
}

} // namespace
