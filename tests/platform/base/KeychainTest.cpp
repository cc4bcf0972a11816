#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "platform/base/Keychain.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class KeychainTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;

    std::filesystem::path file() const { return env.home() / "Library" / "keychain.json"; }

    unsigned mode() const {
        struct stat info {};
        if (::stat(file().c_str(), &info) != 0) return 0;
        return info.st_mode & 07777;
    }
};

TEST_F(KeychainTest, ASavedItemSurvivesARestartInAFileOnlyTheUserMayRead) {
    ASSERT_TRUE(base::Keychain::save("kmwqKeyChain", "0C1A2B3C-0000-4000-8000-00000000ABCD"));
    EXPECT_EQ(mode(), 0600u);

    env.restart();

    EXPECT_EQ(base::Keychain::load("kmwqKeyChain"), "0C1A2B3C-0000-4000-8000-00000000ABCD");
}

TEST_F(KeychainTest, RewritingTheFileKeepsItPrivate) {
    ASSERT_TRUE(base::Keychain::save("kmwqKeyChain", "first"));
    std::filesystem::permissions(file(), std::filesystem::perms(0644));

    ASSERT_TRUE(base::Keychain::save("other", "second"));

    EXPECT_EQ(mode(), 0600u);
    EXPECT_EQ(base::Keychain::load("kmwqKeyChain"), "first");
    EXPECT_EQ(base::Keychain::load("other"), "second");
}

TEST_F(KeychainTest, SavingReplacesAndRemovingDeletesOnlyThatItem) {
    EXPECT_EQ(base::Keychain::load("kmwqKeyChain"), std::nullopt);
    ASSERT_TRUE(base::Keychain::save("kmwqKeyChain", "old"));
    ASSERT_TRUE(base::Keychain::save("kmwqKeyChain", "new"));
    ASSERT_TRUE(base::Keychain::save("other", "kept"));
    EXPECT_EQ(base::Keychain::load("kmwqKeyChain"), "new");

    EXPECT_TRUE(base::Keychain::remove("kmwqKeyChain"));
    EXPECT_FALSE(base::Keychain::remove("kmwqKeyChain"));

    EXPECT_EQ(base::Keychain::load("kmwqKeyChain"), std::nullopt);
    EXPECT_EQ(base::Keychain::load("other"), "kept");
}

TEST_F(KeychainTest, ACorruptFileReadsAsEmptyAndCanBeWrittenAgain) {
    for (const char* contents : {"{\"kmwqKeyChain\": ", "[\"x\"]", "{\"kmwqKeyChain\": 5}"}) {
        SCOPED_TRACE(contents);
        std::ofstream(file(), std::ios::binary) << contents;

        EXPECT_EQ(base::Keychain::load("kmwqKeyChain"), std::nullopt);
        ASSERT_TRUE(base::Keychain::save("kmwqKeyChain", "fresh"));
        EXPECT_EQ(base::Keychain::load("kmwqKeyChain"), "fresh");
    }
}

TEST_F(KeychainTest, AFailedWriteIsReported) {
    std::filesystem::remove_all(file().parent_path());
    EXPECT_FALSE(base::Keychain::save("kmwqKeyChain", "lost"));
    EXPECT_EQ(base::Keychain::load("kmwqKeyChain"), std::nullopt);
}

}  // namespace
