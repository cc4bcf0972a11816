/*
 * Drives KMServerSettingViewController through the UI tester on the account screen harness, with
 * the shared KMServerAddressModel seeded to three hosts and the second one active. Tests tap rows,
 * type into the host card's text field and answer alerts. They then compare the model, the
 * screen's serviceArray, the toasts shown and what UserDefaults holds under the model's storage
 * key. Adding, editing, making a host active and deleting all stay in memory until the screen
 * closes; closing stores the list and rebuilds the request base URL over https.
 */
#include "app/KMServerSettingViewController.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "KMKit/KMServerAddressModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "app/KMAddressHostView.h"
#include "app/KMDevelopmentCommands.h"
#include "platform/base/UserDefaults.h"
#include "platform/net/Session.h"
#include "platform/ui/TextField.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using harness::text;

// Key of the model's committed state in UserDefaults; storedCopy reads it back as JSON.
constexpr const char* kStorageKey = "SC_KMServerAddressModel";

class ServerSettingTest : public accounttest::AccountScreenTest {
protected:
    // The seed is committed before the screen is pushed, so the screen loads three hosts with
    // activeIndex 1, which is b.example:8000.
    ServerSettingTest() {
        auto model = KMServerAddressModel::sharedModel();
        model->serverAddress = {"a.example", "b.example:8000", "c.example"};
        model->activeIndex = 1;
        model->commit();
        push(screen);
    }

    std::shared_ptr<KMServerAddressModel> model() const { return KMServerAddressModel::sharedModel(); }
    // Counts the KMAddressHostView cards currently in the view tree; adding must never leave more
    // than one.
    std::size_t cardCount() const { return tester.findAll(harness::ofType<KMAddressHostView>("host card")).size(); }

    // Types into the card's field, replacing what it holds, and confirms.
    void enter(const std::string& host) {
        auto field = tester.find<ui::TextField>(harness::ofType<ui::TextField>("host field"));
        ASSERT_TRUE(field) << tester.tree();
        // Clearing first makes an edit replace the prefilled host rather than append to it; an
        // empty host only clears and confirms.
        field->setText("");
        if (!host.empty()) {
            ASSERT_TRUE(tester.type(host, harness::ofType<ui::TextField>("host field"))) << tester.lastError();
        }
        ASSERT_TRUE(tester.tap(text("确定"))) << tester.tree();
        // Advancing the test clock a second lets the work scheduled by the confirm run before the
        // caller checks.
        env.advance(1);
    }
    // Taps a host row to open its action sheet, then one of the sheet's rows: edit, delete or make
    // active.
    void choose(const std::string& host, const char* row) {
        ASSERT_TRUE(tester.tap(text(host))) << tester.tree();
        env.advance(1);
        ASSERT_TRUE(tester.tap(text(row))) << tester.tree();
        env.advance(1);
    }
    // Returns nullopt when nothing is stored under the key; otherwise parses the stored bytes, so
    // a test sees what was written rather than the in-memory model.
    std::optional<boost::json::value> storedCopy() const {
        const auto data = base::UserDefaults::standard().dataForKey(kStorageKey);
        if (!data) return std::nullopt;
        return boost::json::parse(std::string(data->begin(), data->end()));
    }

    // A default member initializer runs before the constructor body, so the screen exists when the
    // constructor pushes it.
    std::shared_ptr<KMServerSettingViewController> screen = KMServerSettingViewController::create();
};

TEST_F(ServerSettingTest, TheListShowsTheHostsWithTheActiveOneMarkedAndAnAddRow) {
    EXPECT_EQ(screen->title(), "内部设置");
    for (const char* shown : {"a.example", "b.example:8000(当前)", "c.example", "添加地址"})
        EXPECT_TRUE(tester.has(text(shown))) << shown << "\n" << tester.tree();
    // The active host is shown only with its suffix, so the bare host text must be absent.
    EXPECT_FALSE(tester.has(text("b.example:8000"))) << "the active host carries its mark";
    EXPECT_EQ(screen->serviceArray, model()->serverAddress);
}

TEST_F(ServerSettingTest, TheActiveHostOpensNoSheet) {
    ASSERT_TRUE(tester.tap(text("b.example:8000(当前)")));
    env.advance(1);
    EXPECT_FALSE(tester.has(text("删除地址"))) << tester.tree();
    EXPECT_FALSE(tester.has(text("编辑地址")));
}

TEST_F(ServerSettingTest, AddingChecksTheEntryAndOpensOneCardAtATime) {
    struct Case { const char* name; const char* typed; const char* toast; bool cardStays; std::vector<std::string> hosts; };
    const std::vector<std::string> before{"a.example", "b.example:8000", "c.example"};
    // Only the last case, host and port with surrounding blanks, is trimmed and appended. Empty or
    // blank input closes the card with one toast. A path, a user part or an inner blank keeps the
    // card open with another.
    const Case cases[] = {
        {"empty", "", "地址不能为空", false, before},
        {"blank", "   ", "地址不能为空", false, before},
        {"with a path", "d.example/slapi", "地址格式不正确", true, before},
        {"with a user", "me@d.example", "地址格式不正确", true, before},
        {"with a blank inside", "d. example", "地址格式不正确", true, before},
        {"host and port, blanks around", "  d.example:8443 ", nullptr, false,
         {"a.example", "b.example:8000", "c.example", "d.example:8443"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting each round keeps a host accepted in one case out of the next.
        model()->serverAddress = before;
        ASSERT_TRUE(tester.tap(text("添加地址")));
        EXPECT_EQ(cardCount(), 1u);
        EXPECT_TRUE(tester.has(text("添加接口地址")));
        enter(c.typed);
        if (c.toast) {
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        } else {
            EXPECT_TRUE(toasts().empty());
        }
        EXPECT_EQ(cardCount(), c.cardStays ? 1u : 0u);
        EXPECT_EQ(model()->serverAddress, c.hosts);
        EXPECT_EQ(screen->serviceArray, c.hosts);
        // A card left open by a rejected entry is hidden and released by hand so the next tap on
        // the add row opens a fresh one.
        if (c.cardStays) {
            screen->hostView->hide();
            screen->hostView.reset();
        }
        // Five seconds on the clock before the next case, whose check expects exactly one toast or
        // none.
        env.advance(5);
    }
    EXPECT_TRUE(tester.has(text("d.example:8443")));
}

// The card's backdrop covers the list, so the second selection comes from code.
TEST_F(ServerSettingTest, ASecondAddWhileTheCardShowsOpensNoSecondCard) {
    // The add row sits alone in section 1.
    const ui::IndexPath addRow{1, 0};
    screen->didSelectRowAtIndexPath(*screen->tableView, addRow);
    const auto first = screen->hostView;
    screen->didSelectRowAtIndexPath(*screen->tableView, addRow);
    // The same pointer: the second selection neither replaces nor adds a card.
    EXPECT_EQ(screen->hostView, first);
    EXPECT_EQ(cardCount(), 1u);
}

TEST_F(ServerSettingTest, EditingReplacesTheHostAndMakingActiveMovesTheMark) {
    choose("c.example", "编辑地址");
    auto field = tester.find<ui::TextField>(harness::ofType<ui::TextField>("host field"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "c.example");
    // The card's tag holds the edited row's index; c.example is index 2.
    EXPECT_EQ(screen->hostView->tag, 2);
    enter("c2.example:9000");
    EXPECT_EQ(model()->serverAddress, (std::vector<std::string>{"a.example", "b.example:8000", "c2.example:9000"}));
    EXPECT_TRUE(tester.has(text("c2.example:9000")));

    // Making a.example active moves the mark from index 1 to index 0.
    choose("a.example", "设置为当前");
    EXPECT_EQ(model()->activeIndex, 0);
    EXPECT_TRUE(tester.has(text("a.example(当前)"))) << tester.tree();
    EXPECT_TRUE(tester.has(text("b.example:8000")));
}

TEST_F(ServerSettingTest, DeletingAsksFirstAndKeepsTheSameHostActive) {
    choose("a.example", "删除地址");
    ASSERT_TRUE(tester.has(text("确定删除此地址"))) << tester.tree();
    ASSERT_TRUE(tapAlertButton("取消"));
    env.advance(1);
    EXPECT_EQ(model()->serverAddress.size(), 3u);

    choose("a.example", "删除地址");
    ASSERT_TRUE(tapAlertButton("确定"));
    env.advance(1);
    EXPECT_EQ(model()->serverAddress, (std::vector<std::string>{"b.example:8000", "c.example"}));
    // Deleting index 0 while index 1 is active shifts activeIndex to 0, so b.example:8000 stays
    // the active host.
    EXPECT_EQ(model()->activeIndex, 0);
    EXPECT_TRUE(tester.has(text("b.example:8000(当前)"))) << tester.tree();
    EXPECT_FALSE(tester.has(text("a.example")));
}

TEST_F(ServerSettingTest, ChangesAreStoredAndTheSessionUsesTheActiveHostOverHttpsOnceTheScreenCloses) {
    // The shared request manager is obtained before any change, so the check after closing shows
    // its base URL moving to the new host.
    KMBFRequest::sharedRequestManager();
    choose("c.example", "设置为当前");
    ASSERT_TRUE(tester.tap(text("添加地址")));
    enter("d.example");
    // With c.example made active and d.example added, storage still holds the three seeded hosts
    // while the screen shows.
    EXPECT_EQ(storedCopy()->at("serverAddress").as_array().size(), 3u) << "nothing stored while the screen shows";
    EXPECT_NE(KMBFRequest::sharedRequestManager()->baseURL(), "https://c.example/slapi/");

    ASSERT_TRUE(tester.back());
    env.advance(1);

    const auto stored = storedCopy();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("serverAddress").as_array().size(), 4u);
    EXPECT_EQ(stored->at("activeIndex"), 2);
    EXPECT_EQ(KMBFRequest::sharedRequestManager()->baseURL(), "https://c.example/slapi/");
    // A request for app/init then reaches the fake server at the base URL plus its path.
    KMBFRequest::requestWithParams({}, {}, "app/init", false, nullptr, nullptr);
    ASSERT_FALSE(server->requests().empty());
    EXPECT_EQ(server->requests().back().request.url, "https://c.example/slapi/app/init");
}

TEST_F(ServerSettingTest, ClosingWithoutChangesStillRecreatesTheSessionOverHttps) {
    KMBFRequest::sharedRequestManager();
    ASSERT_TRUE(tester.back());
    env.advance(1);
    // Even unchanged, the active host's port is kept inside the https base URL.
    EXPECT_EQ(KMBFRequest::sharedRequestManager()->baseURL(), "https://b.example:8000/slapi/");
}

TEST_F(ServerSettingTest, TheDevelopmentCommandPushesTheSettingsOnTheKeyWindowsStack) {
    ASSERT_TRUE(tester.back());
    env.advance(1);
    // nullopt means the command pushed; the key window's stack then holds two controllers, the
    // settings on top.
    EXPECT_EQ(KMDevelopmentCommands::pushServerSettings(), std::nullopt);
    env.advance(1);
    ASSERT_EQ(app->navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<KMServerSettingViewController>(app->navigation->topViewController()));
    EXPECT_TRUE(tester.has(text("b.example:8000(当前)"))) << tester.tree();

    // A plain root controller has no navigation stack, so the command returns a value and pushes
    // nothing.
    app->window->setRootViewController(ui::make<ui::ViewController>());
    EXPECT_NE(KMDevelopmentCommands::pushServerSettings(), std::nullopt) << "no stack, nothing pushed";
}

}  // namespace
