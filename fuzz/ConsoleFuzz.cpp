// The console's input, on a screen with a label, a button and a text field, with one command
// of the application's own that takes an argument ("open URL"). A wait is cut to "wait 0" so
// that no input takes real time. Beyond not crashing: every command up to the first "quit",
// that one included, is answered once ("ok" or "error: ..."), nothing runs after the console
// is gone (the loop is pumped after it; AddressSanitizer reports a use of it), and nothing more
// is printed then.
#include <charconv>
#include <optional>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <unistd.h>

#include "fuzz/FuzzCheck.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/harness/Console.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Make.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "fuzz/FuzzEnvironment.h"

namespace {

class Screen : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(const boost::json::object&) override {
        auto screen = ui::make<ui::ViewController>();
        auto label = ui::make<ui::Label>();
        label->setText("Hello");
        label->setFrame(ui::Rect(20, 40, 200, 30));
        auto button = ui::make<ui::Button>();
        button->setTitle("Go");
        button->setFrame(ui::Rect(20, 80, 200, 44));
        auto field = ui::make<ui::TextField>();
        field->placeholder = "Name";
        field->setFrame(ui::Rect(20, 140, 200, 30));
        for (const auto& view : {std::static_pointer_cast<ui::View>(label), std::static_pointer_cast<ui::View>(button),
                                 std::static_pointer_cast<ui::View>(field)}) {
            screen->view()->addSubview(view);
        }
        window_ = ui::make<ui::Window>();
        window_->setRootViewController(screen);
        window_->makeKeyAndVisible();
        return true;
    }

private:
    std::shared_ptr<ui::Window> window_;
};

struct Line {
    std::string text;
    std::string command;
};

Line parsed(const std::string& raw) {
    Line line{base::text::trim(raw), {}};
    line.command = line.text.substr(0, line.text.find(' '));
    return line;
}

// The input as the console will read it, with each wait that would take time made "wait 0"
// (waits the console refuses stay as they are).
std::string withoutWaiting(const std::string& input) {
    std::string result;
    for (const auto& raw : base::text::split(input, "\n")) {
        const Line line = parsed(raw);
        if (line.command == "wait") {
            const std::string argument = base::text::trim(line.text.substr(4));
            double seconds = 0;
            const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), seconds);
            const bool whole = !argument.empty() && error == std::errc() && end == argument.data() + argument.size();
            if (whole && seconds > 0 && seconds <= 3600) {
                result += "wait 0\n";
                continue;
            }
        }
        result += raw + "\n";
    }
    return result;
}

// The commands that answer: every line that is not empty, up to the first quit and with it.
int expectedAnswers(const std::string& input) {
    int answers = 0;
    for (const auto& raw : base::text::split(input, "\n")) {
        const Line line = parsed(raw);
        if (!line.text.empty()) ++answers;
        if (line.command == "quit") break;
    }
    return answers;
}

// The application's command: takes URLs of one scheme.
std::optional<std::string> openURL(const std::string& url) {
    if (url.rfind("kamuro://", 0) == 0) return std::nullopt;
    return "the application has no such URL scheme";
}

int answersIn(const std::string& output) {
    int answers = 0;
    for (const auto& line : base::text::split(output, "\n")) {
        if (line == "ok" || base::text::hasPrefix(line, "ok ") || base::text::hasPrefix(line, "error: ")) ++answers;
    }
    return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzEnvironment();
    static const bool launched = ui::Application::shared().launch(std::make_shared<Screen>());
    FUZZ_CHECK(launched);
    const std::string input = withoutWaiting(std::string(reinterpret_cast<const char*>(data), size));

    int fds[2];
    FUZZ_CHECK(::pipe(fds) == 0);
    // The input fits the pipe: the fuzzer's inputs are kept small (-max_len).
    if (input.size() > 60000) {
        ::close(fds[0]);
        ::close(fds[1]);
        return 0;
    }
    FUZZ_CHECK(::write(fds[1], input.data(), input.size()) == static_cast<ssize_t>(input.size()));
    ::close(fds[1]);

    std::ostringstream out;
    {
        harness::Console console(fds[0], out);
        console.addCommand("open", {"open URL", openURL});
        console.run();
    }
    ::close(fds[0]);
    const std::string printed = out.str();
    base::RunLoop::main().advance(1);
    FUZZ_CHECK(out.str() == printed);
    FUZZ_CHECK(answersIn(printed) == expectedAnswers(input));
    return 0;
}
