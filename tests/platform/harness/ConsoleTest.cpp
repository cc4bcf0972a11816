#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <filesystem>
#include <fstream>

#include "platform/base/Settings.h"
#include "platform/base/Text.h"
#include "platform/net/FakeTransport.h"
#include "platform/device/ImagePicker.h"
#include "platform/device/SmsComposer.h"
#include "platform/ui/Button.h"
#include "platform/harness/Console.h"
#include "platform/harness/Tester.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Make.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "tests/support/Pictures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::Rect;

// Two web pages, the upper one over the middle of the lower one, and a plain view that can
// cover them both.
class PagesScreen : public ui::ViewController {
public:
    std::shared_ptr<web::WebView> lower, upper;
    std::shared_ptr<ui::View> cover;

    void viewDidLoad() override {
        lower = ui::make<web::WebView>(Rect{0, 0, 320, 568});
        lower->loadHTMLString("<title>Lower</title><script>var rows = ['a', 'b'];</script>");
        upper = ui::make<web::WebView>(Rect{0, 200, 320, 168});
        upper->loadHTMLString("<title>Upper</title>");
        cover = ui::make<ui::View>(Rect{0, 0, 320, 568});
        cover->hidden = true;
        for (const auto& page : {std::static_pointer_cast<ui::View>(lower), std::static_pointer_cast<ui::View>(upper), cover})
            view()->addSubview(page);
    }
};

class PagesApp : public ui::ApplicationDelegate {
public:
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PagesScreen> screen = ui::make<PagesScreen>();

    bool didFinishLaunching(const boost::json::object&) override {
        window = ui::make<ui::Window>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        return true;
    }
};

// What the console prints for the input, from its first tree on, and what it tells on its
// error stream; with a shots folder when one is named.
struct ConsoleRun {
    std::string output;
    std::string errors;
};
ConsoleRun consoleRun(const std::string& input, const std::string& shotsDirectory = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return {"pipe failed", {}};
    const auto written = ::write(fds[1], input.data(), input.size());
    ::close(fds[1]);
    std::ostringstream out, errors;
    if (written == static_cast<ssize_t>(input.size())) {
        harness::Console console(fds[0], out, shotsDirectory, errors);
        console.run();
    }
    ::close(fds[0]);
    return {out.str(), errors.str()};
}

std::string outputFor(const std::string& input) { return consoleRun(input).output; }

// The answers in what the console printed ("ok ...", "code ...", "error: ..."), in order.
std::vector<std::string> answersIn(const std::string& output) {
    std::vector<std::string> answers;
    for (const auto& line : base::text::split(output, "\n")) {
        if (line == "ok" || base::text::hasPrefix(line, "ok ") || base::text::hasPrefix(line, "code ") ||
            base::text::hasPrefix(line, "error: "))
            answers.push_back(line);
    }
    return answers;
}

std::vector<std::string> answersTo(const std::string& input) { return answersIn(outputFor(input)); }

// "page" runs the script in the web page a tap on its centre reaches, keeps the page's state
// between scripts, and says why when no page can be reached or the script throws.
TEST(ConsoleTest, PageRunsItsScriptInTheWebPageATapReaches) {
    struct Case {
        const char* name;
        std::function<void(PagesScreen&)> arrange;
        std::string input;
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"the lower page is covered in its middle: the upper one is reached", [](PagesScreen&) {},
         "page document.title\n", {"ok \"Upper\""}},
        {"the upper page hidden: the lower one, its state kept between scripts",
         [](PagesScreen& screen) { screen.upper->hidden = true; },
         "page rows[1]\npage var n = 2\npage n * 3\npage rows.push('c'), rows\n", {"ok \"b\"", "ok", "ok 6", "ok [\"a\",\"b\",\"c\"]"}},
        {"a script that throws", [](PagesScreen&) {}, "page throw new Error('no row')\npage\n",
         {"error: Error: no row", "error: write page SCRIPT"}},
        {"both pages hidden",
         [](PagesScreen& screen) {
             screen.lower->hidden = true;
             screen.upper->hidden = true;
         },
         "page 1\n", {"error: no web page is shown"}},
        {"a view over both pages", [](PagesScreen& screen) { screen.cover->hidden = false; }, "page 1\n",
         {"error: the web page is covered: a tap on it reaches View (0,0,320,568)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TaskEnvironment env;
        const auto app = std::make_shared<PagesApp>();
        harness::Tester tester;
        ASSERT_TRUE(tester.launch(app));
        env.runUntilIdle();   // the pages load
        ASSERT_EQ(app->screen->lower->title(), "Lower");
        c.arrange(*app->screen);
        EXPECT_EQ(answersTo(c.input), c.answers);
    }
}

}  // namespace

namespace {

// An empty screen whose delegate keeps the pushes it hears of and the pictures its photo
// picker gives.
class PhoneApp : public ui::ApplicationDelegate, public device::ImagePickerDelegate {
public:
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen = ui::make<ui::ViewController>();
    std::vector<boost::json::object> pushes;
    std::vector<ui::ImagePtr> picked;
    int cancels = 0;

    bool didFinishLaunching(const boost::json::object&) override {
        window = ui::make<ui::Window>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        return true;
    }
    void didReceiveRemoteNotification(const boost::json::object& userInfo) override { pushes.push_back(userInfo); }
    void imagePickerController(device::ImagePicker& picker, const device::PickedMedia& media) override {
        picked.push_back(media.originalImage);
        picker.dismissViewController(false);
    }
    void imagePickerControllerDidCancel(device::ImagePicker& picker) override {
        ++cancels;
        picker.dismissViewController(false);
    }
};

class ConsolePhoneTest : public ::testing::Test {
protected:
    ConsolePhoneTest() { EXPECT_TRUE(tester.launch(app)); }

    std::filesystem::path file(const std::string& name, const std::string& bytes) {
        const auto path = env.home() / "tmp" / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<PhoneApp> app = std::make_shared<PhoneApp>();
    harness::Tester tester;
};

// "push" hands the delegate the payload as the service sends it, and refuses what no push is.
TEST_F(ConsolePhoneTest, PushDeliversThePayloadAndRefusesWhatIsNoPush) {
    const std::string shape = "a push is a JSON object with an \"aps\" object, such as {\"aps\": {\"alert\": \"...\"}}";
    struct Case { std::string input; std::string answer; };
    const Case cases[] = {
        {"push {\"aps\": {\"alert\": \"到了\", \"cmd\": \"tab\"}, \"n\": 1}", "ok"},
        {"push", "error: write push JSON (" + shape + ")"},
        {"push {\"aps\": {", "error: the push is no JSON: incomplete JSON"},
        {"push {\"aps\": {}} x", "error: the push is no JSON: extra data"},
        {"push [1]", "error: " + shape},
        {"push {\"aps\": \"alert\"}", "error: " + shape},
        {"push {\"alert\": {}}", "error: " + shape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(answersTo(c.input + "\n"), std::vector<std::string>{c.answer});
    }
    ASSERT_EQ(app->pushes.size(), 1u) << "only the push was delivered";
    EXPECT_EQ(app->pushes.front(), (boost::json::object{{"aps", {{"alert", "到了"}, {"cmd", "tab"}}}, {"n", 1}}));
}

// "opened" lists the addresses handed to the system and the messages composers showed, each on
// a line of its own (line breaks in them become spaces), before its answer.
TEST_F(ConsolePhoneTest, OpenedListsWhatTheApplicationHandedToThePhone) {
    EXPECT_EQ(outputFor("opened\n").substr(outputFor("").size()), "ok\n") << "nothing handed over yet";
    auto& application = ui::Application::shared();
    application.openURL("tel://4006005566");
    application.openURL("https://example.com/a\nok");
    for (const std::vector<std::string>& recipients : {std::vector<std::string>{"10690000", "10086"}, std::vector<std::string>{}}) {
        auto composer = device::SmsComposer::create();
        composer->recipients = recipients;
        composer->body = "JM 1234\r\n";
        app->screen->presentViewController(composer, false);
        composer->dismissViewController(false);
    }
    const std::string before = outputFor("");
    const std::string listed = outputFor("opened\nopened now\n");
    EXPECT_EQ(listed.substr(before.size()),
              "url tel://4006005566\n"
              "url https://example.com/a ok\n"
              "sms to 10690000, 10086: JM 1234  \n"
              "sms to (left to the user): JM 1234  \n"
              "ok\n"
              "error: write opened (it takes nothing after it)\n");
}

// "photo" answers the picker on screen: a JPEG or PNG file is picked (as its picture), "cancel"
// cancels; anything else is refused with the reason and the picker stays.
TEST_F(ConsolePhoneTest, PhotoAnswersThePickerOnScreenWithAPictureFromAFile) {
    EXPECT_EQ(answersTo("photo cancel\n"), std::vector<std::string>{"error: no photo picker is on screen"});
    const auto picture = testsupport::blockPicture(48, 32, 8);
    const auto png = file("shot.png", testsupport::pngOf(*picture));
    const auto jpeg = file("shot.jpg", testsupport::jpegWithExifOrientation(*picture, 1, false));
    const auto text = file("notes.txt", "no picture");
    const auto broken = file("broken.png", std::string("\x89PNG\r\n\x1A\n", 8) + "garbage");
    const auto folder = env.home() / "tmp";
    const auto missing = env.home() / "tmp" / "missing.png";
    struct Case { std::string input; std::string answer; int picks; int cancels; };
    const Case cases[] = {
        {"photo " + png.string(), "ok", 1, 0},
        {"photo " + jpeg.string(), "ok", 1, 0},
        {"photo cancel", "ok", 0, 1},
        {"photo", "error: write photo FILE (a JPEG or PNG picture) or photo cancel", 0, 0},
        {"photo " + missing.string(), "error: cannot read \"" + missing.string() + "\": No such file or directory", 0, 0},
        {"photo " + folder.string(), "error: \"" + folder.string() + "\" is no file", 0, 0},
        {"photo " + text.string(), "error: \"" + text.string() + "\" is no JPEG or PNG picture", 0, 0},
        {"photo " + broken.string(), "error: \"" + broken.string() + "\" could not be decoded (damaged, or above 64 megapixels)", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        app->picked.clear();
        app->cancels = 0;
        auto picker = device::ImagePicker::create();
        picker->delegate = app;
        app->screen->presentViewController(picker, false);
        EXPECT_EQ(answersTo(c.input + "\n"), std::vector<std::string>{c.answer});
        env.runUntilIdle();
        ASSERT_EQ(app->picked.size(), static_cast<std::size_t>(c.picks));
        EXPECT_EQ(app->cancels, c.cancels);
        if (c.picks) {
            ASSERT_TRUE(app->picked.front());
            EXPECT_EQ(app->picked.front()->size(), (ui::Size{48, 32}));
        }
        EXPECT_EQ(device::ImagePicker::shown() == nullptr, c.picks + c.cancels > 0) << "the picker closes once answered";
        if (device::ImagePicker::shown()) picker->dismissViewController(false);
    }
}

// Every command answers: "tree" after the tree it prints, "quit" before the program ends.
TEST_F(ConsolePhoneTest, TreeAndQuitAnswerToo) {
    const std::string output = outputFor("tree\nquit\ntree\n");
    const auto lines = base::text::split(output, "\n");
    std::vector<std::string> answers;
    std::size_t trees = 0;
    for (const auto& line : lines) {
        if (line == "--- screen ---") ++trees;
        if (line == "ok" || base::text::hasPrefix(line, "error: ")) answers.push_back(line);
    }
    EXPECT_EQ(trees, 2u) << "at the start and for tree; nothing runs after quit\n" << output;
    EXPECT_EQ(answers, (std::vector<std::string>{"ok", "ok"})) << output;
    EXPECT_TRUE(base::text::hasSuffix(output, "ok\nok\n")) << "the tree's answer follows it\n" << output;
}

// A person types what the screen shows without the blanks around it; "tap" and "wait for" find
// the text so, and a text that is only part of one is still not found.
TEST_F(ConsolePhoneTest, TapFindsAShownTextWithoutTheBlanksAroundIt) {
    auto button = ui::make<ui::Button>(ui::Rect{20, 100, 200, 30});
    button->setTitle(" 态度不好 ");
    int taps = 0;
    button->addTarget(ui::ControlEvent::TouchUpInside, [&taps] { ++taps; });
    app->screen->view()->addSubview(button);
    EXPECT_EQ(answersTo("tap 态度不好\nwait for 态度不好\ntap 态度\n"),
              (std::vector<std::string>{"ok", "ok", "error: no view with text, accessibility or image \"态度\" is on screen"}));
    EXPECT_EQ(taps, 1);
}

// "code" tells the sandbox's last verification code, or in the console's own words why there
// is none: the sandbox's messages are written for the application's users.
TEST_F(ConsolePhoneTest, CodeTellsTheSandboxsCodeOrWhyThereIsNone) {
    base::Settings::shared().set("sandbox_url", "http://127.0.0.1:9/");
    const auto transport = net::FakeTransport::install();
    struct Case { const char* name; long status; const char* body; std::string answer; };
    const Case cases[] = {
        {"a code issued", 200, R"({"code":0,"message":"","vc":"246810"})", "code 246810"},
        {"none issued yet", 404, R"({"code":4004,"message":"还没有发过验证码"})",
         "error: the sandbox has issued no verification code yet"},
        {"a failure of the sandbox's", 500, R"({"code":5000,"message":"数据库错误"})",
         "error: the sandbox answered 500 without a code"},
        {"an answer without a code", 200, R"({"code":0,"message":"好的"})", "error: the sandbox answered 200 without a code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transport->script("sandbox/last_code", boost::json::parse(c.body), c.status);
        EXPECT_EQ(answersTo("code\n"), std::vector<std::string>{c.answer});
    }
}

// Blank lines and lines that start with "#" are passed over without an answer.
TEST_F(ConsolePhoneTest, BlankLinesAndCommentsGetNoAnswer) {
    for (const char* passedOver : {"", "   ", "# tap 确认", "  #tree", "#"}) {
        SCOPED_TRACE(passedOver);
        const std::string output = outputFor(std::string(passedOver) + "\ntree\n");
        EXPECT_EQ(answersIn(output), std::vector<std::string>{"ok"}) << "the tree's answer alone\n" << output;
    }
}

// With a shots folder, a picture that cannot be written is told on the error stream, a line
// for each, and never among the answers, where it would pass for the next command's answer.
TEST_F(ConsolePhoneTest, APictureThatCannotBeWrittenIsToldApartFromTheAnswers) {
    const auto notAFolder = file("notes.txt", "a file where the folder would be");
    struct Case { const char* name; std::filesystem::path shots; std::string errors; };
    const Case cases[] = {
        {"a folder it can make", env.home() / "tmp" / "shots", ""},
        {"a folder under a file", notAFolder / "shots",
         "console: cannot write the screen's picture to \"" + (notAFolder / "shots" / "0001.png").string() + "\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = consoleRun("tree\nopened\n", c.shots.string());
        EXPECT_EQ(answersIn(run.output), (std::vector<std::string>{"ok", "ok"})) << run.output;
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(std::filesystem::exists(c.shots / "0001.png"), c.errors.empty());
    }
}

}  // namespace
