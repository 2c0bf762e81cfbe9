/*
 * Tests the password storage helpers. HashPassword gives a salted text starting with
 * pbkdf2-sha256$<iterations>$. PasswordMatches accepts only the exact password and rejects any
 * damaged hash. AdoptPlainPassword replaces a plain SETUP/Password value in a TFastIniFile with a
 * hash, but leaves an empty value or an already hashed one alone.
 */
#include <gtest/gtest.h>

#include "storage/fast_ini_file.h"
#include "storage/password_hash.h"
#include "temp_folder.h"

namespace velt {
namespace {

TEST(PasswordHash, KeptSaltedAndMatchedOnlyByTheWholeText) {
    const std::string stored = HashPassword("Секрет 1");
    ASSERT_TRUE(IsPasswordHash(stored));
    EXPECT_EQ(stored.find("Секрет"), std::string::npos);
    // rfind at position 0 checks that the stored text starts with the scheme and the current
    // iteration count.
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$" + std::to_string(PasswordIterations) + "$", 0), 0u);
    // A fresh salt each time: equal passwords do not give equal values.
    EXPECT_NE(stored, HashPassword("Секрет 1"));
    EXPECT_TRUE(PasswordMatches(stored, "Секрет 1"));
    // The wrong inputs differ by letter case, by one extra character, by leading or trailing
    // spaces, or are the scheme name alone.
    for (const char* wrong :
         {"", "секрет 1", "Секрет 11", "Секрет ", " Секрет 1", "Секрет 1 ", "pbkdf2-sha256"}) {
        EXPECT_FALSE(PasswordMatches(stored, wrong)) << wrong;
    }
    // The stored hash itself is not accepted as the password.
    EXPECT_FALSE(PasswordMatches(stored, stored));
    // No password stays no password.
    EXPECT_EQ(HashPassword(""), "");
}

// A hash edited or cut by hand opens nothing, not even to an empty text.
TEST(PasswordHash, DamagedHashMatchesNothing) {
    // A count of 1000 keeps the fourteen checks below cheap.
    const std::string good = HashPassword("abc", 1000);
    ASSERT_TRUE(PasswordMatches(good, "abc"));
    // The last '$' comes just before the hash part. The find('$', 14) below starts after the
    // 14-character "pbkdf2-sha256$" prefix and so reaches the '$' that follows the iteration
    // count.
    const size_t hashStart = good.rfind('$');
    // The damaged forms are: the hash cut short, the hash removed, only the scheme left, an
    // iteration count of 0, a huge count, a count that is not a number, and four hash characters
    // replaced by '!'.
    for (const std::string& damaged :
         {good.substr(0, good.size() - 4), good.substr(0, hashStart + 1), good.substr(0, 14),
          std::string("pbkdf2-sha256$0$") + good.substr(good.find('$', 14) + 1),
          std::string("pbkdf2-sha256$99999999$") + good.substr(good.find('$', 14) + 1),
          std::string("pbkdf2-sha256$x$") + good.substr(good.find('$', 14) + 1),
          good.substr(0, hashStart + 1) + "!!!!" + good.substr(hashStart + 5)}) {
        for (const char* typed : {"abc", ""}) {
            EXPECT_FALSE(PasswordMatches(damaged, typed)) << damaged << " / " << typed;
        }
    }
}

TEST(PasswordHash, OlderPlainValueComparedExactlyThenReplaced) {
    // A value that is not a hash is compared as plain text, spaces included.
    EXPECT_TRUE(PasswordMatches(" abc", " abc"));
    EXPECT_FALSE(PasswordMatches(" abc", "abc"));

    TempFolder folder;
    TFastIniFile ini(folder.File("VeltMaster.ini"));
    ini.WriteString("SETUP", "Password", " abc");
    // True means the plain value was replaced by a hash, which still matches the same text
    // exactly.
    EXPECT_TRUE(AdoptPlainPassword(ini));
    const std::string stored = ini.ReadString("SETUP", "Password", "");
    EXPECT_TRUE(PasswordMatches(stored, " abc"));
    EXPECT_FALSE(PasswordMatches(stored, "abc"));
    // Once replaced, it stays as it is.
    EXPECT_FALSE(AdoptPlainPassword(ini));
    EXPECT_EQ(ini.ReadString("SETUP", "Password", ""), stored);

    // An empty password is not hashed and stays empty. The "?" default shows that the key is still
    // present.
    ini.WriteString("SETUP", "Password", "");
    EXPECT_FALSE(AdoptPlainPassword(ini));
    EXPECT_EQ(ini.ReadString("SETUP", "Password", "?"), "");
}

} // namespace
} // namespace velt
