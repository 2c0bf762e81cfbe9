/*
 * Checks MaskSettingsText against a table of settings texts. Values of secret keys become six
 * asterisks, with the key matched in any case and even on lines commented out with ';' or '#'.
 * Credentials inside an address are dropped, and line breaks stay as they were. Other keys,
 * section headers, empty values and lines without '=' pass unchanged.
 */
#include "diagnostics/settings_mask.h"

#include <gtest/gtest.h>

namespace velt {
namespace {

TEST(SettingsMask, SecretsMaskedEverythingElseKept) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"ServerPassword", "ServerPassword=Hb4t;Ks8\r\n", "ServerPassword=******\r\n"},
        {"ServerUser", "ServerUser=quarro\n", "ServerUser=******\n"},
        {"AccessPassword", "Password = 1234\n", "Password =******\n"},
        {"AnyCase", "PAROL=x\nparolMaster=y\n", "PAROL=******\nparolMaster=******\n"},
        {"EmptyStaysEmpty", "Password=\r\n", "Password=\r\n"},
        {"CredentialsInAnAddress", "ServerUrl=https://u:p@host:8443/x\n",
         "ServerUrl=https://host:8443/x\n"},
        {"PlainKeysKept", "FIO=Иванова\nTcpAdr=10.0.0.5\nUseTcp=1\n",
         "FIO=Иванова\nTcpAdr=10.0.0.5\nUseTcp=1\n"},
        {"Sections", "[Password]\n", "[Password]\n"},
        {"CommentedOut", ";Password=old\n# ServerPassword=older\n",
         ";Password=******\n# ServerPassword=******\n"},
        {"NoEqualsSign", "Password\n", "Password\n"},
        {"LastLineWithoutBreak", "[SETUP]\nPassword=1", "[SETUP]\nPassword=******"},
    };
    for (const Case& c : cases) {
        // Every case runs inside one test, so the trace names the case behind a failing
        // comparison.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaskSettingsText(c.in), c.out);
    }
}

} // namespace
} // namespace velt
