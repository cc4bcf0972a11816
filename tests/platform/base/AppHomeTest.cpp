/*
 * Checks that base::AppHome::set moves the app's home to a new folder under the environment's
 * home. The test confirms that path() reports the new folder, that the four standard folders now
 * exist inside it, and that the keychain file sits at Library/keychain.json there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/AppHome.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class AppHomeTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(AppHomeTest, SettingTheHomeCreatesItsStandardFoldersInsideIt) {
    const auto home = env.home() / "another";
    base::AppHome::set(home);

    EXPECT_EQ(base::AppHome::path(), home);
    for (const auto& folder : {base::AppHome::documents(), base::AppHome::preferences(),
                               base::AppHome::caches(), base::AppHome::tmp()}) {
        SCOPED_TRACE(folder.string());
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        // rfind from position 0 is a prefix test, so each folder must be inside the new home, not
        // just next to it.
        EXPECT_EQ(folder.string().rfind(home.string() + "/", 0), 0u);
    }
    EXPECT_EQ(base::AppHome::keychainFile(), home / "Library" / "keychain.json");
}

}  // namespace
