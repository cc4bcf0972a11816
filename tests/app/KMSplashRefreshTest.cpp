/*
 * Tests KMHomeViewController::updateSplashScreenData, which asks the API for a splash page,
 * downloads its picture into KMSplashCache and names the new entry in UserDefaults for the next
 * start. One fixture runs it against a loopback server over real requests. The other answers on
 * the fake transport to walk through refusals, malformed data, unusable picture addresses and
 * failed downloads. Each case starts from an earlier picture cached by cacheOldPicture, so the
 * tests can check what is replaced, removed or kept.
 */
#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <optional>
#include <string>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMSplashModel.h"
#include "KMKit/Network/KMAPISettings.h"
#include "app/KMHomeViewController.h"
#include "app/KMSplashCache.h"
#include "platform/base/AppHome.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "platform/net/FakeTransport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using base::data::bytesOf;

// UserDefaults key naming the splash entry to show at the next start.
constexpr const char* kSplashKey = "display_splash_screen";

// Wraps jump data in a success answer with code 0 and an empty message.
boost::json::object answerWith(boost::json::object jumpData) {
    return {{"code", 0}, {"message", ""}, {"jump_data", std::move(jumpData)}};
}

// The cached bytes for a key as text, or nullopt when the cache holds nothing under it.
std::optional<std::string> cachedText(const std::string& key) {
    const auto data = KMSplashCache::shared()->dataForKey(key);
    return data ? std::optional<std::string>(base::data::textOf(*data)) : std::nullopt;
}

// A picture of an earlier start, cached as the refresh leaves it.
void cacheOldPicture() {
    // Two cache entries, the picture under its URL and the model's data under its jumpId, plus the
    // key naming that id.
    KMSplashModel old;
    old.jumpId = "old-1";
    old.pic_url = "https://img.example/old.jpg";
    ASSERT_TRUE(KMSplashCache::shared()->setData(*old.pic_url, bytesOf("old picture")));
    ASSERT_TRUE(KMSplashCache::shared()->setData("old-1", old.getSplashData()));
    base::UserDefaults::standard().setString(kSplashKey, "old-1");
}

// Over the wire: the API and the picture on the loopback server.
class KMSplashRefreshWireTest : public ::testing::Test {
protected:
    KMSplashRefreshWireTest() {
        // Points the API base setting at the loopback server's slapi/ path so the refresh's
        // request reaches server.answer.
        base::Settings::shared().set(KMAPISettings::kBaseURLSetting, server.baseURL() + "slapi/");
    }
    testsupport::TaskEnvironment env;
    testsupport::LoopbackServer server;
};

TEST_F(KMSplashRefreshWireTest, ANewPictureReplacesTheOldOneAndIsNamedForTheNextStart) {
    cacheOldPicture();
    const std::string picture = server.baseURL() + "pics/new.jpg";
    server.answer("app/first_jump_page", answerWith({{"id", "42"}, {"pic_url", picture}, {"jump_url", "https://m.kamuro.cn/act"},
                                                     {"end_date", "2026-06-30"}, {"keep_sec", 3}, {"is_allow_skip", 1}}));
    // The explicit length keeps the embedded zero byte, so the check below compares the whole
    // body, not a prefix.
    server.answerRaw("pics/new.jpg", std::string("\xFF\xD8 jpeg bytes \x00 end", 18), 200, "image/jpeg");

    KMHomeViewController::updateSplashScreenData();
    // The refresh runs asynchronously; the loop runs until the key names the new id.
    ASSERT_TRUE(base::RunLoop::main().runUntil([] { return base::UserDefaults::standard().hasKey(kSplashKey) &&
                                                           base::UserDefaults::standard().stringForKey(kSplashKey) == "42"; }));

    EXPECT_EQ(cachedText(picture), std::string("\xFF\xD8 jpeg bytes \x00 end", 18));
    KMSplashModel stored;
    stored.setSplashDataWith(*KMSplashCache::shared()->dataForKey("42"));
    EXPECT_EQ(stored.jumpId, "42");
    EXPECT_EQ(stored.pic_url, picture);
    EXPECT_EQ(stored.end_date, "2026-06-30");
    EXPECT_EQ(stored.keep_sec, 3);
    // Once the new picture is stored, both old entries are removed.
    EXPECT_FALSE(cachedText("old-1")) << "the old picture's data is gone";
    EXPECT_FALSE(cachedText("https://img.example/old.jpg")) << "and so is the old picture";
    EXPECT_EQ(KMSplashCache::shared()->folder(), base::AppHome::documents() / "SplashScreenCache");

    // After a restart the key still names 42 and the picture is still cached, so both persist.
    env.restart();
    EXPECT_EQ(base::UserDefaults::standard().stringForKey(kSplashKey), "42") << "written for the next start";
    EXPECT_TRUE(cachedText(picture));
}

// Bad answers, on the fake transport.
class KMSplashRefreshTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
};

TEST_F(KMSplashRefreshTest, BadDataStoresNothingAndNeverLeavesAKeyWithoutItsPicture) {
    enum class Picture { NotAsked, Answered, NotFound, NoConnection, TimesOut };
    struct Case {
        const char* name;
        boost::json::object answer;
        Picture picture;
        bool oldKept;
    };
    // Only a refusal keeps the old picture and key. Missing or bad data, or a failed download,
    // clears them without storing anything new. Addresses that are not absolute https are never
    // fetched.
    const Case cases[] = {
        {"server refuses", {{"code", 5}, {"message", "no"}}, Picture::NotAsked, true},
        {"no jump data", {{"code", 0}}, Picture::NotAsked, false},
        {"no id", answerWith({{"pic_url", "https://img.example/p.jpg"}}), Picture::NotAsked, false},
        {"empty id", answerWith({{"id", ""}, {"pic_url", "https://img.example/p.jpg"}}), Picture::NotAsked, false},
        {"no picture", answerWith({{"id", "42"}}), Picture::NotAsked, false},
        {"a file address", answerWith({{"id", "42"}, {"pic_url", "file:///etc/passwd"}}), Picture::NotAsked, false},
        {"a relative address", answerWith({{"id", "42"}, {"pic_url", "../p.jpg"}}), Picture::NotAsked, false},
        {"picture not found", answerWith({{"id", "42"}, {"pic_url", "https://img.example/p.jpg"}}), Picture::NotFound, false},
        {"no connection", answerWith({{"id", "42"}, {"pic_url", "https://img.example/p.jpg"}}), Picture::NoConnection, false},
        {"too slow", answerWith({{"id", "42"}, {"pic_url", "https://img.example/p.jpg"}}), Picture::TimesOut, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cacheOldPicture();
        // The fake transport keeps requests across cases, so only the rise in the count is
        // checked.
        const std::size_t before = server->requestsTo("p.jpg").size();
        KMHomeViewController::updateSplashScreenData();
        // Answers the pending first_jump_page request; the assertion fails if none was waiting.
        ASSERT_TRUE(server->answer("app/first_jump_page", c.answer));
        env.runUntilIdle();

        const auto pictureRequests = server->requestsTo("p.jpg");
        EXPECT_EQ(pictureRequests.size() - before, c.picture == Picture::NotAsked ? 0u : 1u);
        // A file address must never become a request.
        EXPECT_EQ(server->requestsTo("passwd").size(), 0u);
        switch (c.picture) {
            case Picture::NotFound: server->answerRaw("p.jpg", "missing", 404); break;
            case Picture::NoConnection: server->fail("p.jpg"); break;
            case Picture::TimesOut:
                // Advancing by the timeout cancels the picture download still waiting for an
                // answer.
                env.advance(KMHomeViewController::kSplashPictureTimeout);
                EXPECT_TRUE(pictureRequests.back().operation->isCancelled());
                break;
            default: break;
        }
        env.runUntilIdle();

        // No bad case caches the new data or its picture, so the key never names an entry without
        // its picture.
        EXPECT_FALSE(cachedText("42"));
        EXPECT_FALSE(cachedText("https://img.example/p.jpg"));
        EXPECT_EQ(base::UserDefaults::standard().stringForKey(kSplashKey),
                  c.oldKept ? std::optional<std::string>("old-1") : std::nullopt);
        EXPECT_EQ(cachedText("old-1").has_value(), c.oldKept);
        EXPECT_EQ(cachedText("https://img.example/old.jpg").has_value(), c.oldKept);
    }
}

}  // namespace
