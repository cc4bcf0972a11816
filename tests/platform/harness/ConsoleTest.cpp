#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/Text.h"
#include "platform/harness/Console.h"
#include "platform/harness/Tester.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Make.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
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

// The answers the console gives to the input ("ok ...", "error: ..."), in order.
std::vector<std::string> answersTo(const std::string& input) {
    int fds[2];
    if (::pipe(fds) != 0) return {"pipe failed"};
    const auto written = ::write(fds[1], input.data(), input.size());
    ::close(fds[1]);
    std::ostringstream out;
    if (written == static_cast<ssize_t>(input.size())) {
        harness::Console console(fds[0], out);
        console.run();
    }
    ::close(fds[0]);
    std::vector<std::string> answers;
    for (const auto& line : base::text::split(out.str(), "\n")) {
        if (line == "ok" || base::text::hasPrefix(line, "ok ") || base::text::hasPrefix(line, "error: ")) answers.push_back(line);
    }
    return answers;
}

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
