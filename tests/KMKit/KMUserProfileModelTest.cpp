/*
 * Tests of the shared user profile model: each test decodes fixture answers with
 * decdeResponseData, then checks the model's fields, the JSON copy kept in user defaults, and what
 * survives a restart or a log-out. Cars are compared by plate through the plates helper. Stored
 * copies are read back with fixtures::storedCopy, so each test sees both the in-memory state and
 * the persisted one. The environment is built before the shared model is fetched, and the restart
 * tests depend on that order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMUserProfileModel.h"
#include "platform/base/AppHome.h"
#include "platform/base/UserDefaults.h"
#include "tests/KMKit/ModelFixtures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// The user-defaults key the model's JSON is written under; tests read it back with
// fixtures::storedCopy and expect it gone after a log-out.
constexpr const char* kProfileStoredKey = "SC_KMUserProfileModel";

// Lists the plates of the profile's cars in order, with "-" for a car that has no plate, so car
// lists compare as plain string vectors.
std::vector<std::string> plates(const KMUserProfileModel& profile)
{
    std::vector<std::string> result;
    for (const auto& car : profile.userCarArray)
        result.push_back(car->plate.value_or("-"));
    return result;
}

class KMUserProfileModelTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    // Declared after env, and members are built in declaration order, so the shared model is
    // fetched only once the test environment exists.
    std::shared_ptr<KMUserProfileModel> profile = KMUserProfileModel::sharedModel();
};

TEST_F(KMUserProfileModelTest, AProfileAnswerFillsTheUserAndCarsAndIsStored)
{
    profile->decdeResponseData(fixtures::profileAnswer());

    EXPECT_EQ(profile->mobile, "138****5678");
    EXPECT_EQ(profile->name, "王先生");
    EXPECT_EQ(profile->uuid, "100086");
    EXPECT_EQ(profile->gender, KMNumber(std::int64_t{1}));
    EXPECT_EQ(profile->cash, 12.5f);
    EXPECT_EQ(profile->wallet, 3.25f);
    // Two plates although the fixture lists three cars: the string entry between them is not an
    // object and is dropped.
    EXPECT_EQ(plates(*profile), (std::vector<std::string>{"沪A12345", "沪B54321"}));
    EXPECT_EQ(profile->userCarArray[0]->carId, "c-88");
    EXPECT_EQ(profile->userCarArray[0]->carmodelid, 5021);
    // The stored copy equals the model's full JSON, so decoding an answer also writes the model to
    // user defaults.
    EXPECT_EQ(fixtures::storedCopy(kProfileStoredKey), KMJSONMapper::toJSON(*profile));
}

TEST_F(KMUserProfileModelTest, ThePhoneNumberIsKeptOnlyMasked)
{
    struct Case {
        const char* name;
        const char* answer;
        const char* mobile;
    };
    // Masking keeps the first three characters, puts **** in place of the next four and keeps the
    // rest. So 13812345678 becomes 138, ****, 5678, and 0212345678 becomes 021, ****, 678. Nine
    // characters are kept as sent. A number is masked like text, and a mobile at the top level
    // beside the cars is read too.
    const Case cases[] = {
        {"eleven digits", R"({"profile": {"mobile": "13812345678"}})", "138****5678"},
        {"ten characters", R"({"profile": {"mobile": "0212345678"}})", "021****678"},
        {"nine characters", R"({"profile": {"mobile": "123456789"}})", "123456789"},
        {"number instead of text", R"({"profile": {"mobile": 13812345678}})", "138****5678"},
        {"beside the cars", R"({"cars": [], "mobile": "13987654321"})", "139****4321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profile->decdeResponseData(fixtures::parse(c.answer));
        EXPECT_EQ(profile->mobile, c.mobile);
        // The stored copy holds the masked form as well, so the unmasked number is kept in neither
        // place.
        EXPECT_EQ(fixtures::storedCopy(kProfileStoredKey)["mobile"], c.mobile);
    }
}

TEST_F(KMUserProfileModelTest, ProfileAndCarsAreEachAnOverlay)
{
    profile->decdeResponseData(fixtures::profileAnswer());

    // An answer with a profile but no cars changes only the profile fields it names; the cars stay
    // as they were.
    profile->decdeResponseData(fixtures::parse(R"({"code": 0, "profile": {"name": "李女士"}})"));
    EXPECT_EQ(profile->name, "李女士");
    EXPECT_EQ(plates(*profile), (std::vector<std::string>{"沪A12345", "沪B54321"}));

    // An answer with cars but no profile replaces the whole car list rather than merging by id,
    // and the earlier name and mobile stay.
    profile->decdeResponseData(fixtures::parse(R"({"code": 0, "cars": [{"id": "c-90", "plate": "沪C00001"}]})"));
    EXPECT_EQ(plates(*profile), std::vector<std::string>{"沪C00001"});
    EXPECT_EQ(profile->mobile, "138****5678");
    EXPECT_EQ(profile->name, "李女士");
}

TEST_F(KMUserProfileModelTest, CarsThatAreNoListKeepTheCarsAndNullEmptiesThem)
{
    struct Case {
        const char* cars;
        std::vector<std::string> plates;
    };
    // A cars value that is a string or an object leaves the earlier cars; an empty list or null
    // clears them. In a list only object entries become cars, so 1, null and "x" are dropped and
    // one car is left.
    const Case cases[] = {
        {R"("沪A12345")", {"沪A12345", "沪B54321"}},
        {R"({"id": "c-1"})", {"沪A12345", "沪B54321"}},
        {"[]", {}},
        {"null", {}},
        {R"([1, null, {"plate": "沪D1"}, "x"])", {"沪D1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cars);
        // Each case starts again from the full answer's two cars, so no case depends on the one
        // before.
        profile->decdeResponseData(fixtures::profileAnswer());
        profile->decdeResponseData(fixtures::parse(std::string(R"({"code": 0, "cars": )") + c.cars + "}"));
        EXPECT_EQ(plates(*profile), c.plates);
    }
}

TEST_F(KMUserProfileModelTest, AnErrorAnswerStoresTheProfileUnchanged)
{
    profile->decdeResponseData(fixtures::profileAnswer());
    profile->isLogin = true;
    // isLogin is set after the decode, so the copy stored by that decode lacks it. The stored copy
    // matching this snapshot shows that the error answer leaves the fields alone but still writes
    // the model.
    auto before = KMJSONMapper::toJSON(*profile);

    profile->decdeResponseData(fixtures::errorAnswer());

    EXPECT_EQ(KMJSONMapper::toJSON(*profile), before);
    EXPECT_EQ(fixtures::storedCopy(kProfileStoredKey), before);
}

TEST_F(KMUserProfileModelTest, ARestartAfterLogInComesUpLoggedInWithTheStoredCars)
{
    profile->decdeResponseData(fixtures::profileAnswer());
    profile->isLogin = true;
    // commit writes the hand-set isLogin to the store, so the restarted model can load it.
    profile->commit();

    env.restart();
    auto restarted = KMUserProfileModel::sharedModel();

    // After a restart sharedModel hands out a new instance, filled from the stored copy rather
    // than kept from before.
    EXPECT_NE(restarted, profile);
    EXPECT_TRUE(restarted->isLogin);
    EXPECT_EQ(plates(*restarted), (std::vector<std::string>{"沪A12345", "沪B54321"}));
    EXPECT_EQ(KMJSONMapper::toJSON(*restarted), KMJSONMapper::toJSON(*profile));
}

TEST_F(KMUserProfileModelTest, LogOutForgetsTheUserAndDeletesTheChatHistory)
{
    const auto chatDatabase = base::AppHome::documents() / "Message.db";
    std::ofstream(chatDatabase) << "chat";
    profile->decdeResponseData(fixtures::profileAnswer());
    profile->isLogin = true;
    profile->commit();

    // reset clears the login flag, cars, mobile and name, while the test expects uuid and wallet
    // to keep their values. It also removes the stored key and the Message.db file in the
    // documents folder.
    profile->reset();

    EXPECT_FALSE(profile->isLogin);
    EXPECT_TRUE(profile->userCarArray.empty());
    EXPECT_EQ(profile->mobile, std::nullopt);
    EXPECT_EQ(profile->name, std::nullopt);
    EXPECT_EQ(profile->uuid, "100086");
    EXPECT_EQ(profile->wallet, 3.25f);
    EXPECT_FALSE(base::UserDefaults::standard().hasKey(kProfileStoredKey));
    EXPECT_FALSE(std::filesystem::exists(chatDatabase));

    // With nothing stored under the key, the model comes up logged out after a restart.
    env.restart();
    EXPECT_FALSE(KMUserProfileModel::sharedModel()->isLogin);
}

TEST_F(KMUserProfileModelTest, LogOutWithoutAChatHistoryStillLogsOut)
{
    // This test writes no Message.db, so the log-out has to finish without a chat database to
    // delete.
    profile->isLogin = true;
    profile->commit();

    // Through the persisted-model base, as generic code holds it: the log-out still runs.
    static_cast<SeralizeableModel&>(*profile).reset();

    // The model's own log-out ran through the base reference: the flag is cleared and the stored
    // key is removed.
    EXPECT_FALSE(profile->isLogin);
    EXPECT_FALSE(base::UserDefaults::standard().hasKey(kProfileStoredKey));
}

}  // namespace
