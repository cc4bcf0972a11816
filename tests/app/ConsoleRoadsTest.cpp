// Roads through the application in its console, against the sandbox, for what the phone's
// system hands the application and what the application hands the phone: a push that opens an
// order's detail, a command URL that opens the car form, the call to the washer listed by
// "opened", a photo from disk taken into the complaint form, and the hidden server settings
// showing the host in use. Each starts where the demo
// ends: the user logged in, one wash ordered and its detail on screen.
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <httplib.h>

#include "sandbox/SandboxServer.h"
#include "tests/app/ConsoleSession.h"
#include "tests/support/Pictures.h"

namespace {

namespace fs = std::filesystem;

class ConsoleRoadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(home);
        sandbox::SandboxServer::Options options;
        options.seedFile = std::string(KAMURO_SANDBOX_DIR) + "/seed.json";
        options.pagesDir = std::string(KAMURO_SANDBOX_DIR) + "/pages";
        server = sandbox::SandboxServer::start(options);
        ASSERT_TRUE(server);
        const std::string hostPort = "127.0.0.1:" + std::to_string(server->port());
        console = std::make_unique<apptest::ConsoleSession>(
            "'" KAMURO_EXECUTABLE "' --console",
            std::vector<std::string>{"KAMURO_HOME=" + home.string(), "KAMURO_API_BASE_URL=" + server->apiBase(),
                                     "KAMURO_WEB_HOST=" + hostPort, "KAMURO_BRIDGE_ALLOW_HTTP=1",
                                     "KAMURO_SANDBOX_URL=" + server->origin()});
        const auto stopped = console->walk(apptest::demoRoad());
        ASSERT_TRUE(stopped.line.empty()) << stopped.printed << console->transcript();
        const auto orders = control("/sandbox/orders").at("orders").as_array();
        ASSERT_EQ(orders.size(), 1u);
        order = std::string(orders.front().at("order").at("id").as_string());
    }
    void TearDown() override {
        console.reset();
        fs::remove_all(home);
    }

    boost::json::object control(const std::string& path) {
        httplib::Client client("127.0.0.1", server->port());
        const auto answer = client.Get(path);
        if (!answer || answer->status != 200) return {};
        return boost::json::parse(answer->body).as_object();
    }
    // The washers' side moves the order on a state.
    void advanceOrder(int states) {
        httplib::Client client("127.0.0.1", server->port());
        for (int i = 0; i < states; ++i) {
            const auto answer = client.Post("/sandbox/orders/" + order + "/advance");
            ASSERT_TRUE(answer && answer->status == 200);
        }
    }
    // Says each command and expects it done.
    void walk(const std::vector<std::string>& road) {
        const auto stopped = console->walk(road);
        ASSERT_TRUE(stopped.line.empty()) << stopped.printed;
    }
    // A push as the service sends one when an order moves on: it opens the order's detail.
    std::string orderPush() const {
        return "push " + boost::json::serialize(boost::json::object{
                             {"aps", {{"alert", "您的订单有新进展"},
                                      {"cmd", "open_native"},
                                      {"data", {{"name", "order_detail"}, {"data", {{"id", order}}}}}}}});
    }
    // The last screen printed before the last answer.
    std::string lastTree() const {
        const std::string& printed = console->transcript();
        const auto at = printed.rfind("--- screen ---");
        return at == std::string::npos ? std::string() : printed.substr(at);
    }

    const fs::path home = fs::temp_directory_path() / ("kamuro-console-roads-" + std::to_string(::getpid()));
    std::unique_ptr<sandbox::SandboxServer> server;
    std::unique_ptr<apptest::ConsoleSession> console;
    std::string order;
};

// The washer sets off: the push asks whether to open the order, its detail opens from the
// orders tab, the call to the washer goes to the phone, and "opened" lists it.
TEST_F(ConsoleRoadsTest, APushOpensTheOrdersDetailAndOpenedListsTheCallToTheWasher) {
    ASSERT_NO_FATAL_FAILURE(advanceOrder(2));
    ASSERT_NO_FATAL_FAILURE(walk({"back", "wait for 订单列表"}));
    EXPECT_EQ(console->say("opened").printed, "ok\n") << "nothing handed over yet";

    ASSERT_EQ(console->say(orderPush()).line, "ok");
    ASSERT_NO_FATAL_FAILURE(walk({"wait for 去看看", "tap 去看看", "wait for 订单详情", "wait for 技师已出发"}));
    EXPECT_NE(lastTree().find("<KMOrderDetailViewController>"), std::string::npos) << lastTree();
    ASSERT_NO_FATAL_FAILURE(walk({"tap 联系技师"}));

    const auto washer = control("/sandbox/orders/" + order).at("order").at("worker_mobile").as_string();
    EXPECT_EQ(console->say("opened").printed, "url tel://" + std::string(washer) + "\nok\n");
}

// "kamuro://open_native?name=car_edit", as another application opens it, opens the car form
// on the home's stack.
TEST_F(ConsoleRoadsTest, ACommandURLOpensTheCarForm) {
    ASSERT_NO_FATAL_FAILURE(walk({"back", "wait for 订单列表"}));
    ASSERT_EQ(console->say("open kamuro://open_native?name=car_edit").line, "ok");
    ASSERT_NO_FATAL_FAILURE(walk({"wait for 请输入车牌号码", "tree"}));
    EXPECT_NE(lastTree().find("<KMAddUserCarViewController>"), std::string::npos) << lastTree();
}

// The finished order's complaint: the photo picker takes a PNG from disk, the form shows it,
// and the complaint goes to the sandbox with it.
TEST_F(ConsoleRoadsTest, APhotoFromDiskGoesIntoTheComplaintForm) {
    const auto picture = home / "tmp" / "scratch.png";
    std::ofstream(picture, std::ios::binary) << testsupport::pngOf(*testsupport::blockPicture(64, 48, 8));
    ASSERT_NO_FATAL_FAILURE(advanceOrder(4));
    ASSERT_EQ(console->say(orderPush()).line, "ok");
    ASSERT_NO_FATAL_FAILURE(walk({"wait for 去看看", "tap 去看看", "wait for 已完成", "tap 投诉", "wait for IconAddPhoto",
                                  "tap IconAddPhoto", "wait for 相册", "tap 相册", "wait for saved photos album"}));
    EXPECT_EQ(console->say("photo " + (home / "tmp" / "missing.png").string()).line,
              "error: cannot read \"" + (home / "tmp" / "missing.png").string() + "\": No such file or directory");
    ASSERT_NO_FATAL_FAILURE(walk({"photo " + picture.string(), "wait 1", "tree"}));
    EXPECT_EQ(lastTree().find("saved photos album"), std::string::npos) << "the picker closed\n" << lastTree();
    EXPECT_NE(lastTree().find("640,480) image=<bitmap>"), std::string::npos) << "the photo, scaled as photos are\n" << lastTree();

    ASSERT_NO_FATAL_FAILURE(walk({"tap 态度不好", "swipe up", "wait 1", "tap 提交", "wait for 提交成功", "tap 确定"}));
    const auto stored = control("/sandbox/orders/" + order);
    EXPECT_EQ(stored.at("complaint"), " 态度不好");
    const auto& pictures = stored.at("order").at("pic_list").as_array();
    ASSERT_EQ(pictures.size(), 1u) << stored;
    EXPECT_EQ(pictures.front().at("name"), "评价图片");
}

// The hidden server settings mark the host the application talks to, the sandbox's; leaving
// them re-creates the session on it, so the car form still gets the sandbox's brands.
TEST_F(ConsoleRoadsTest, TheServerSettingsMarkTheSandboxAsTheHostInUse) {
    const std::string sandboxHost = "127.0.0.1:" + std::to_string(server->port());
    ASSERT_NO_FATAL_FAILURE(walk({"back", "wait for 订单列表", "servers", "wait for 内部设置", "tree"}));
    EXPECT_NE(lastTree().find("\"" + sandboxHost + "(当前)\""), std::string::npos) << lastTree();
    EXPECT_EQ(lastTree().find("api.kamuro.cn(当前)"), std::string::npos) << lastTree();
    ASSERT_NO_FATAL_FAILURE(walk({"back", "wait 1", "open kamuro://open_native?name=car_edit", "wait for 选择车型", "tap 选择车型",
                                  "wait for 本田"}));
}

}  // namespace
