#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <filesystem>
#include <fstream>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/Text.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Transport.h"
#include "platform/device/ImagePicker.h"
#include "platform/device/SmsComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/harness/Console.h"
#include "platform/harness/Tester.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/Make.h"
#include "platform/ui/NavigationController.h"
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

// Hands `run` the reading end of a pipe that holds the input, already closed at its other end.
void runConsoleOn(const std::string& input, const std::function<void(int inputFd)>& run) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const auto written = ::write(fds[1], input.data(), input.size());
    ::close(fds[1]);
    EXPECT_EQ(written, static_cast<ssize_t>(input.size()));
    if (written == static_cast<ssize_t>(input.size())) run(fds[0]);
    ::close(fds[0]);
}

// What the console prints for the input, from its first tree on, and what it tells on its
// error stream; with a shots folder when one is named.
struct ConsoleRun {
    std::string output;
    std::string errors;
};
ConsoleRun consoleRun(const std::string& input, const std::string& shotsDirectory = {}) {
    std::ostringstream out, errors;
    runConsoleOn(input, [&](int inputFd) {
        harness::Console console(inputFd, out, shotsDirectory, errors);
        console.run();
    });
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

// "tap" answers a bare "ok" only when the finger reached the named view, or, for a view that
// takes no touches itself (a label), what is around it; a finger that another view took (a
// card in a cover, as an alert's, named with what it lies in; the screen, past a container
// that lets no touch through) or a disabled control is told, and the touch still goes where a
// finger's would.
TEST_F(ConsolePhoneTest, TapTellsWhenTheFingerDidNotReachTheNamedView) {
    struct Screen {
        ui::View& root;
        ui::Button& wash;
        ui::View& container;
        ui::View& cover;
        bool& coverClosesOnTap;
    };
    struct Case {
        const char* name;
        std::function<void(Screen&)> arrange;
        std::string tapped;
        std::string answer;
        std::vector<std::string> touched;
    };
    const Case cases[] = {
        {"reached and enabled", [](Screen&) {}, "我要洗车", "ok", {"wash"}},
        {"a label in a row that takes taps", [](Screen&) {}, "洗车记录", "ok", {"row"}},
        {"covered", [](Screen& screen) { screen.cover.hidden = false; }, "我要洗车",
         "ok (the tap reached View (20,80,280,100) tag=10 in View (0,0,320,568) tag=9, over \"我要洗车\")", {"card"}},
        {"covered by what the tap closes",
         [](Screen& screen) {
             screen.cover.hidden = false;
             screen.coverClosesOnTap = true;
         },
         "我要洗车", "ok (the tap reached View (20,80,280,100) tag=10 in View (0,0,320,568) tag=9, over \"我要洗车\")", {"card"}},
        {"in a container that lets no touch through", [](Screen& screen) { screen.container.userInteractionEnabled = false; },
         "我要洗车", "ok (the tap reached View (0,0,320,568) <ViewController>, around \"我要洗车\")", {"screen"}},
        {"disabled", [](Screen& screen) { screen.wash.setEnabled(false); }, "我要洗车",
         "error: \"我要洗车\" is disabled: the tap reached View (0,0,320,300)", {"screen"}},
        {"hidden", [](Screen& screen) { screen.wash.hidden = true; }, "我要洗车",
         "error: no view with text, accessibility or image \"我要洗车\" is on screen", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> touched;
        const auto counting = [&touched](const char* name) {
            return ui::TapGestureRecognizer::create([&touched, name] { touched.push_back(name); });
        };
        auto& root = *app->screen->view();
        const auto screenTaps = counting("screen");
        ui::addGestureRecognizer(root, screenTaps);
        auto container = ui::make<ui::View>(ui::Rect{0, 0, 320, 300});
        auto wash = ui::make<ui::Button>(ui::Rect{20, 100, 200, 30});
        wash->setTitle("我要洗车");
        wash->addTarget(ui::ControlEvent::TouchUpInside, [&touched] { touched.push_back("wash"); });
        container->addSubview(wash);
        auto row = ui::make<ui::View>(ui::Rect{0, 400, 320, 44});
        ui::addGestureRecognizer(*row, counting("row"));
        auto label = ui::make<ui::Label>(ui::Rect{20, 10, 200, 20});
        label->setText("洗车记录");
        row->addSubview(label);
        auto cover = ui::make<ui::View>(ui::Rect{0, 0, 320, 568});
        cover->tag = 9;
        cover->hidden = true;
        auto card = ui::make<ui::View>(ui::Rect{20, 80, 280, 100});
        card->tag = 10;
        bool coverClosesOnTap = false;
        ui::addGestureRecognizer(*card, ui::TapGestureRecognizer::create([&touched, &coverClosesOnTap, &cover = *cover] {
            touched.push_back("card");
            if (coverClosesOnTap) cover.removeFromSuperview();
        }));
        cover->addSubview(card);
        for (const auto& view : {container, row, cover}) root.addSubview(view);
        Screen screen{root, *wash, *container, *cover, coverClosesOnTap};
        c.arrange(screen);
        EXPECT_EQ(answersTo("tap " + c.tapped + "\n"), std::vector<std::string>{c.answer});
        EXPECT_EQ(touched, c.touched);
        for (const auto& view : {container, row, cover}) view->removeFromSuperview();
        ui::removeGestureRecognizer(root, screenTaps);
    }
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
         std::string(program_invocation_short_name) + ": cannot write the screen's picture to \"" +
             (notAFolder / "shots" / "0001.png").string() + "\"\n"},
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

namespace {

// Shows how things stand on a label that reads "status: ..."; the screens here start, at a
// tap, what a person then waits for.
class StatusScreen : public ui::ViewController {
public:
    void viewDidLoad() override {
        status = ui::make<ui::Label>(Rect{20, 80, 280, 20});
        status->setText("status: " + initialStatus_);
        view()->addSubview(status);
    }

    std::shared_ptr<ui::Label> status;

protected:
    explicit StatusScreen(std::string status) : initialStatus_(std::move(status)) {}

private:
    std::string initialStatus_;
};

// Shows that it has appeared once its animated push has ended.
class AppearingScreen : public StatusScreen {
public:
    AppearingScreen() : StatusScreen("appearing") {}
    void viewDidAppear(bool animated) override {
        StatusScreen::viewDidAppear(animated);
        status->setText("status: appeared");
    }
};

// "Send" sends a request and shows its answer; "Next" pushes, animated, an AppearingScreen;
// "Start" opens, after 0.3 s, a request that never ends, and while it is open the status goes
// back to "ready" (at 0.7 s) and changes again (at 15.55 s).
class StartingScreen : public StatusScreen {
public:
    StartingScreen() : StatusScreen("ready") {}
    void viewDidLoad() override {
        StatusScreen::viewDidLoad();
        addButton("Send", 120, [this] {
            status->setText("status: sending");
            send("orders", [label = status] { label->setText("status: sent"); });
        });
        addButton("Next", 160, [this] { navigationController()->pushViewController(ui::make<AppearingScreen>(), true); });
        addButton("Start", 200, [this] {
            showLater(0.3, "loading");
            base::dispatchAfter(0.3, [] { send("stream", [] {}); });
            showLater(0.7, "ready");
            showLater(15.55, "loading");
        });
    }

private:
    void addButton(const std::string& title, double y, std::function<void()> tapped) {
        auto button = ui::make<ui::Button>(Rect{20, y, 200, 30});
        button->setTitle(title);
        button->addTarget(ui::ControlEvent::TouchUpInside, std::move(tapped));
        view()->addSubview(button);
    }
    void showLater(double seconds, const std::string& shown) {
        base::dispatchAfter(seconds, [label = status, shown] { label->setText("status: " + shown); });
    }
    static void send(const std::string& route, std::function<void()> answered) {
        net::Request request;
        request.url = "https://shop.example/" + route;
        net::Transport::shared()->send(std::move(request), [answered = std::move(answered)](const net::Response&) { answered(); });
    }
};

class StartingApp : public ui::ApplicationDelegate {
public:
    std::shared_ptr<ui::Window> window;

    bool didFinishLaunching(const boost::json::object&) override {
        window = ui::make<ui::Window>();
        window->setRootViewController(ui::make<ui::NavigationController>(ui::make<StartingScreen>()));
        window->makeKeyAndVisible();
        return true;
    }
};

// What the console wrote, a flush at a time (a screen, or an answer), each with the virtual
// time it was written at.
class TimedOutput : public std::stringbuf {
public:
    struct Written {
        double at;
        std::string text;
    };
    const std::vector<Written>& written() const { return written_; }

protected:
    int sync() override {
        if (!str().empty()) written_.push_back({base::Clock::shared().scheduleTime(), str()});
        str({});
        return 0;
    }

private:
    std::vector<Written> written_;
};

bool isScreen(const TimedOutput::Written& written) { return base::text::hasPrefix(written.text, "--- screen ---\n"); }

// A screen as "screen " and the status it shows; an answer as it reads.
std::string summaryOf(const TimedOutput::Written& written) {
    if (!isScreen(written)) return base::text::trim(written.text);
    const std::string marker = "\"status: ";
    const std::size_t start = written.text.find(marker);
    if (start == std::string::npos) return "screen without a status";
    const std::size_t from = start + marker.size();
    return "screen " + written.text.substr(from, written.text.find('"', from) - from);
}

constexpr double kClockStep = 0.05;     // how far the clock moves at a time while the console runs
constexpr double kGiveUpAfter = 120;    // seconds after which a console that has not quit is stopped
constexpr double kInputArrival = 5;     // real seconds the clock waits for the console's first answer

// Moves the virtual clock on a step at a time while the run loop runs, as the real clock would,
// until the output goes away or kGiveUpAfter has passed (then it stops the loop). It first
// stands still until the console has answered its first command (timedOutputFor's "wait 0"):
// the input comes from the console's reader thread, and so the commands start at the same
// moment on every run.
void moveTheClock(std::weak_ptr<TimedOutput> output, double giveUpAt, std::chrono::steady_clock::time_point realDeadline) {
    base::dispatchAfter(0, [output, giveUpAt, realDeadline] {
        const auto shown = output.lock();
        if (!shown) return;
        auto& loop = base::RunLoop::main();
        if (base::Clock::shared().scheduleTime() >= giveUpAt) return loop.quit();
        const auto& written = shown->written();
        const bool answered = std::any_of(written.begin(), written.end(), [](const auto& each) { return !isScreen(each); });
        if (answered || std::chrono::steady_clock::now() >= realDeadline) loop.advance(kClockStep);
        moveTheClock(output, giveUpAt, realDeadline);
    });
}

// What the console writes for the input while the clock moves on by itself, after the answer
// to a "wait 0" that comes first, and what it tells on its error stream.
struct TimedRun {
    std::vector<TimedOutput::Written> written;
    std::string errors;
};
TimedRun timedOutputFor(const std::string& input) {
    const auto output = std::make_shared<TimedOutput>();
    std::ostream out(output.get());
    std::ostringstream errors;
    moveTheClock(output, base::Clock::shared().scheduleTime() + kGiveUpAfter,
                 std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                        std::chrono::duration<double>(kInputArrival)));
    runConsoleOn("wait 0\n" + input, [&](int inputFd) {
        harness::Console console(inputFd, out, {}, errors);
        console.run();
    });
    return {output->written(), errors.str()};
}

// The console prints a changed screen only once the application has settled - its requests
// answered, its transitions ended - or once it has waited 15 s for that, and tells then on its
// error stream what was still under way; the command's answer follows the screen, and only
// then does the next command run. A change held back before a settling is held back anew after
// it: in the last case the watcher holds "loading" back at 0.4 s, the first wait ends at 0.5 s,
// its settling gives up at 15.5 s on the screen printed last, and "loading" again at 15.55 s is
// held back through the next wait and its settling, not printed at once.
TEST(ConsoleSettlingTest, AScreenIsPrintedOnceTheApplicationHasSettledAndBeforeTheAnswer) {
    const std::string stillBusy = ": the application did not settle within 15 seconds; still busy with 1 request\n";
    struct Case {
        const char* name;
        std::optional<double> ordersAnswerAfter;   // seconds; never answered without
        std::string input;
        std::vector<std::string> written;   // after the first screen and the answer to "wait 0"
        double screenAfter;   // seconds from the first command to the first screen after it
        int busyLines;        // lines that tell the error stream of a settling given up
    };
    const Case cases[] = {
        {"a request answered after a second", 1, "tap Send\n", {"screen sent", "ok"}, 1, 0},
        {"an animated push", std::nullopt, "tap Next\n", {"screen appeared", "ok"}, ui::kTransitionDuration, 0},
        {"a request never answered", std::nullopt, "tap Send\n", {"screen sending", "ok"}, 15, 1},
        {"a command after the tap", 1, "tap Send\ntree\n", {"screen sent", "ok", "screen sent", "ok"}, 1, 0},
        {"a change held back before a settling that ends on the printed screen", std::nullopt,
         "tap Start\nwait 0.5\nwait 10\n", {"ok", "ok", "screen loading", "ok"}, 0.5 + 15 + 10 + 15, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TaskEnvironment env;
        const auto transport = net::FakeTransport::install();
        if (c.ordersAnswerAfter) transport->script("orders", boost::json::object(), 200, *c.ordersAnswerAfter);
        harness::Tester tester;
        ASSERT_TRUE(tester.launch(std::make_shared<StartingApp>()));

        const auto [written, errors] = timedOutputFor(c.input);
        std::vector<std::string> summaries;
        for (const auto& each : written) summaries.push_back(summaryOf(each));
        auto expected = std::vector<std::string>{"screen ready", "ok"};
        expected.insert(expected.end(), c.written.begin(), c.written.end());
        EXPECT_EQ(summaries, expected);
        const auto start = std::find_if(written.begin(), written.end(), [](const auto& each) { return !isScreen(each); });
        const auto screen = std::find_if(start, written.end(), isScreen);
        ASSERT_NE(screen, written.end());
        EXPECT_GE(screen->at - start->at, c.screenAfter - 1e-6);
        EXPECT_LT(screen->at - start->at, c.screenAfter + 0.1);
        std::string told;
        for (int k = 0; k < c.busyLines; ++k) told += program_invocation_short_name + stillBusy;
        EXPECT_EQ(errors, told);
    }
}

}  // namespace
