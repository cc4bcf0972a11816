#include "platform/harness/Console.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <optional>
#include <poll.h>
#include <string_view>
#include <unistd.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/Text.h"
#include "platform/harness/DeviceControls.h"
#include "platform/harness/SystemControls.h"
#include "platform/net/Session.h"
#include "platform/net/Transport.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"

namespace harness {
namespace {

constexpr double kWatchInterval = 0.2;   // how often the tree is compared with the last printed
constexpr int kPollMilliseconds = 100;   // how often the reader looks whether it should stop
constexpr double kLongestWait = 3600;
constexpr double kLongestAwait = 15;     // how long "wait for" waits for its view
constexpr double kAwaitInterval = 0.05;  // how often it looks
// How long a changed tree waits for the application to settle before it is printed anyway.
constexpr double kLongestSettle = kLongestAwait;
constexpr double kSettleInterval = 0.02;  // how often the console looks whether it has settled
constexpr double kSwipeDistance = 200;   // points a swipe moves the finger
constexpr double kSwipeSpeed = 900;      // points a second as the finger lifts

constexpr long kNoCodeStatus = 404;   // the sandbox's answer while it has issued no code

// The verification code in the sandbox's answer, or why there is none, in the console's words
// (the sandbox's own message is for the application's users).
std::pair<std::optional<std::string>, std::string> codeIn(const net::Response& response) {
    if (response.outcome != net::Outcome::Answered) return {std::nullopt, "the sandbox did not answer: " + response.error};
    if (response.status == kNoCodeStatus) return {std::nullopt, "the sandbox has issued no verification code yet"};
    boost::system::error_code failure;
    const auto answer = boost::json::parse(response.body, failure);
    const auto* object = failure ? nullptr : answer.if_object();
    const auto* code = object ? object->if_contains("vc") : nullptr;
    if (response.isSuccess() && code && code->is_string()) return {std::string(code->as_string()), {}};
    return {std::nullopt, "the sandbox answered " + std::to_string(response.status) + " without a code"};
}

// The built-in commands that take nothing after their name.
constexpr std::array<std::string_view, 5> kTakingNothing = {"quit", "tree", "back", "code", "opened"};

// Whether the console passes over the line without an answer: blank, or a comment.
bool isPassedOver(const std::string& line) { return line.empty() || line.front() == '#'; }

// Runs the page command's script (a JSON string follows it) at the page's top level, as the
// page's own scripts run, and tells in JSON how it went: {"ok": true, "value": its value as
// JSON, absent when undefined} or {"ok": false, "error": what it threw}.
constexpr const char* kPageScriptRunner = R"((function (source) {
  try {
    var value = (0, eval)(source);
    if (value === undefined) return JSON.stringify({ok: true});
    var shown;
    try { shown = JSON.stringify(value); } catch (unusable) {}
    if (typeof shown !== 'string') shown = JSON.stringify(String(value));
    return JSON.stringify({ok: true, value: shown});
  } catch (error) {
    var reason;
    try { reason = String(error); } catch (unusable) { reason = 'the script threw'; }
    return JSON.stringify({ok: false, error: reason});
  }
}))";

// The console's answer to a page script from what the runner returned: "ok", "ok VALUE" or
// "error: ...", on one line.
std::string pageAnswer(const std::optional<std::string>& outcome) {
    if (!outcome) return "error: the web view had no page to run the script in";
    boost::system::error_code failure;
    const auto parsed = boost::json::parse(*outcome, failure);
    const auto* object = failure ? nullptr : parsed.if_object();
    const auto* ok = object ? object->if_contains("ok") : nullptr;
    if (!ok || !ok->is_bool()) return "error: the page did not run the script";
    const char* key = ok->as_bool() ? "value" : "error";
    const auto* text = object->if_contains(key);
    std::string said = text && text->is_string() ? std::string(text->as_string()) : std::string();
    for (char& c : said) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    if (!ok->as_bool()) return "error: " + (said.empty() ? std::string("the script threw") : said);
    return said.empty() ? "ok" : "ok " + said;
}

// What a finger put on the view's centre touches: the view that the first window from the top
// to take the touch there hands it to; nullptr when nothing takes it.
std::shared_ptr<ui::View> reachedAtCentre(const ui::View& view) {
    const auto window = view.window();
    if (!window) return nullptr;
    const ui::Point inWindow = view.convertPoint(view.bounds().center(), nullptr);
    const ui::Point onScreen{inWindow.x + window->frame().x(), inWindow.y + window->frame().y()};
    const auto windows = ui::Application::shared().windows();
    for (auto shown = windows.rbegin(); shown != windows.rend(); ++shown) {
        if (auto hit = (*shown)->hitTest({onScreen.x - (*shown)->frame().x(), onScreen.y - (*shown)->frame().y()})) return hit;
    }
    return nullptr;
}

// What a person names on the screen: a view named() so, or one that shows the text with blanks
// around it (the console reads its commands without them).
Finder onScreen(const std::string& name) {
    const Finder exactly = named(name);
    return Finder(exactly.description(), [exactly, name](const ui::View& view) {
        if (exactly.matches(view)) return true;
        const auto texts = shownTexts(view);
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& shown) { return base::text::trim(shown) == name; });
    });
}

// Whether the shot command's file name is a PNG file's: a name, then ".png" in any case.
bool isPNGName(const std::string& path) {
    constexpr std::string_view kExtension = ".png";
    return path.size() > kExtension.size() && boost::algorithm::iends_with(path, kExtension);
}

// The seconds of a wait command: the text is a number and nothing else, from 0 to kLongestWait.
std::optional<double> secondsIn(const std::string& text) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!(seconds >= 0 && seconds <= kLongestWait)) return std::nullopt;
    return seconds;
}

}  // namespace

Console::Console(int inputFd, std::ostream& out, std::string shotsDirectory, std::ostream& errors)
    : inputFd_(inputFd), out_(out), errors_(errors) {
    if (!shotsDirectory.empty()) shots_.emplace(shotsDirectory);
}

// Nothing it left on the run loop runs after it: the code request, the watcher and a pending
// wait or settling are cancelled, and the reader's posts find it gone.
Console::~Console() {
    if (codeRequest_) codeRequest_->cancel();
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
    if (watcher_) watcher_->invalidate();
    if (waitTask_) base::RunLoop::main().cancel(waitTask_);
}

void Console::postToSelf(std::function<void()> work) {
    base::postToMain([alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
        if (alive.lock()) work();
    });
}

void Console::addCommand(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

int Console::run() {
    settleThenRunOn();   // the first tree, once the start has settled
    watcher_ = base::Timer::scheduled(kWatchInterval, true, [this](base::Timer&) { watch(); });
    reader_ = std::thread([this] { readInput(); });
    base::RunLoop::main().run();
    stopping_ = true;
    reader_.join();
    return 0;
}

// Reader thread: splits the input into lines and hands them to the UI thread.
void Console::readInput() {
    std::string buffer;
    char chunk[4096];
    while (!stopping_) {
        pollfd watched{inputFd_, POLLIN, 0};
        const int ready = ::poll(&watched, 1, kPollMilliseconds);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        if (ready < 0) break;
        const ssize_t count = ::read(inputFd_, chunk, sizeof chunk);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(count));
        for (std::size_t end = buffer.find('\n'); end != std::string::npos; end = buffer.find('\n')) {
            postToSelf([this, line = buffer.substr(0, end)] { received(line); });
            buffer.erase(0, end + 1);
        }
    }
    if (!buffer.empty()) postToSelf([this, line = buffer] { received(line); });
    postToSelf([this] {
        inputEnded_ = true;
        runCommands();
    });
}

void Console::received(std::string line) {
    pending_.push_back(base::text::trim(line));
    runCommands();
}

void Console::runCommands() {
    while (!waiting_ && !pending_.empty() && !stopping_) {
        const std::string line = pending_.front();
        pending_.pop_front();
        if (isPassedOver(line)) continue;
        if (execute(line)) settleThenRunOn();
    }
    if (!waiting_ && pending_.empty() && inputEnded_) quit();
}

void Console::settleThenRunOn() {
    waiting_ = true;
    settling_ = true;
    busySince_.reset();   // the settling has its own bound; a change after it is held back anew
    const double deadline = base::Clock::shared().scheduleTime() + kLongestSettle;
    // The first look comes after the work already due, which the command may have posted.
    waitTask_ = base::dispatchAfter(0, [this, deadline] { lookWhetherSettled(deadline); });
}

void Console::lookWhetherSettled(double deadline) {
    waitTask_ = 0;
    if (!tester_.isSettled() && base::Clock::shared().scheduleTime() < deadline) {
        waitTask_ = base::dispatchAfter(kSettleInterval, [this, deadline] { lookWhetherSettled(deadline); });
        return;
    }
    settling_ = false;
    waiting_ = false;
    printTreeIfChanged();
    runCommands();
}

void Console::watch() {
    if (awaitedViewShows()) {
        base::RunLoop::main().cancel(waitTask_);
        return endWait(true);
    }
    if (settling_) return;
    auto tree = tester_.tree();
    if (tree == lastTree_) {
        busySince_.reset();
        return;
    }
    const double now = base::Clock::shared().scheduleTime();
    if (!busySince_) busySince_ = now;
    if (tester_.isSettled() || now - *busySince_ >= kLongestSettle) print(std::move(tree));
}

bool Console::refusesWords(const std::string& usage, const std::string& argument) {
    if (argument.empty()) return false;
    out_ << "error: write " << usage << " (it takes nothing after it)" << std::endl;
    return true;
}

bool Console::execute(const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : base::text::trim(line.substr(space + 1));
    const bool takesNothing = std::find(kTakingNothing.begin(), kTakingNothing.end(), command) != kTakingNothing.end();
    if (takesNothing && refusesWords(command, argument)) return true;
    if (command == "quit") {
        answer(true);
        quit();
        return false;
    }
    if (command == "tree") {
        printTree();
        answer(true);
    } else if (command == "back") {
        answer(tester_.back());
    } else if (command == "tap") {
        if (argument.empty()) {
            out_ << "error: write tap TEXT" << std::endl;
        } else {
            answer(tester_.tap(onScreen(argument)));
        }
    } else if (command == "swipe") {
        swipe(argument);
    } else if (command == "position") {
        report(DeviceControls::setPosition(argument));
    } else if (command == "location") {
        report(DeviceControls::setLocationPermission(argument));
    } else if (command == "photo") {
        report(DeviceControls::answerPhotoPicker(argument));
    } else if (command == "push") {
        report(SystemControls::deliverPush(argument));
    } else if (command == "opened") {
        listHandedOver();
    } else if (command == "type") {
        const std::size_t into = argument.rfind(" into ");
        if (into == std::string::npos || into == 0) {
            out_ << "error: write type TEXT into FIELD" << std::endl;
        } else {
            answer(tester_.type(argument.substr(0, into), harness::into(base::text::trim(argument.substr(into + 6)))));
        }
    } else if (command == "code") {
        return askSandboxForCode();
    } else if (command == "page") {
        if (argument.empty()) {
            out_ << "error: write page SCRIPT" << std::endl;
            return true;
        }
        return runInPage(argument);
    } else if (command == "shot") {
        if (!isPNGName(argument)) {
            out_ << "error: write shot FILE.png (the picture is PNG)" << std::endl;
        } else {
            shoot(argument);
        }
    } else if (command == "wait" && argument.rfind("for ", 0) == 0 && argument.size() > 4) {
        awaited_ = base::text::trim(argument.substr(4));
        if (awaitedViewShows()) {
            awaited_.reset();
            answer(true);
            return true;
        }
        waiting_ = true;
        awaitView(base::Clock::shared().scheduleTime() + kLongestAwait);
        return false;
    } else if (command == "wait") {
        const auto seconds = secondsIn(argument);
        if (!seconds) {
            out_ << "error: write wait SECONDS (a number from 0 to " << kLongestWait << ") or wait for TEXT" << std::endl;
            return true;
        }
        waiting_ = true;
        waitTask_ = base::dispatchAfter(*seconds, [this] { endWait(true); });
        return false;
    } else if (!runAddedCommand(command, argument)) {
        refuseUnknown(line);
    }
    return true;
}

bool Console::runAddedCommand(const std::string& name, const std::string& argument) {
    const auto found = commands_.find(name);
    if (found == commands_.end()) return false;
    const Command& command = found->second;
    const bool takesArgument = command.usage.find(' ') != std::string::npos;
    if (!takesArgument && refusesWords(command.usage, argument)) return true;
    if (takesArgument && argument.empty()) {
        out_ << "error: write " << command.usage << std::endl;
    } else {
        report(command.run(argument));
    }
    return true;
}

void Console::refuseUnknown(const std::string& line) {
    out_ << "error: unknown command \"" << line
         << "\" (tap, type, swipe, back, wait, code, tree, shot, position, location, page, push, opened, photo, quit";
    for (const auto& [name, unused] : commands_) out_ << ", " << name;
    out_ << ")" << std::endl;
}

void Console::listHandedOver() {
    for (const auto& entry : SystemControls::handedOver()) out_ << entry << "\n";
    answer(true);
}

void Console::awaitView(double deadline) {
    waitTask_ = base::dispatchAfter(kAwaitInterval, [this, deadline] {
        waitTask_ = 0;
        if (awaitedViewShows()) return endWait(true);
        if (base::Clock::shared().scheduleTime() < deadline) return awaitView(deadline);
        out_ << "error: no view with text, accessibility or image \"" << *awaited_ << "\" showed within " << kLongestAwait
             << " seconds" << std::endl;
        endWait(false);
    });
}

bool Console::awaitedViewShows() const { return awaited_ && tester_.has(onScreen(*awaited_)); }

void Console::endWait(bool ok) {
    waitTask_ = 0;
    awaited_.reset();
    if (ok) answer(true);
    settleThenRunOn();
}

bool Console::askSandboxForCode() {
    const std::string sandbox = base::Settings::shared().value(kSandboxSetting);
    const auto url = net::Session(sandbox).resolve("sandbox/last_code");
    if (sandbox.empty() || !url) {
        out_ << "error: no sandbox to ask (the setting " << kSandboxSetting << " names none)" << std::endl;
        return true;
    }
    net::Request request;
    request.url = *url;
    waiting_ = true;
    codeRequest_ = net::Transport::shared()->send(std::move(request), [this](const net::Response& response) {
        codeRequest_.reset();
        const auto [code, why] = codeIn(response);
        if (code)
            out_ << "code " << *code << std::endl;
        else
            out_ << "error: " << why << std::endl;
        settleThenRunOn();
    });
    return false;
}

bool Console::runInPage(const std::string& script) {
    std::shared_ptr<ui::View> covering;
    std::shared_ptr<web::WebView> page;
    for (const auto& shown : tester_.findAll(ofType<web::WebView>("web page"))) {
        const auto reached = reachedAtCentre(*shown);
        if (reached && reached->isDescendantOf(shown.get())) {
            page = std::static_pointer_cast<web::WebView>(shown);
            break;
        }
        if (!covering) covering = reached;
    }
    if (!page) {
        if (covering)
            out_ << "error: the web page is covered: a tap on it reaches " << covering->describe() << std::endl;
        else
            out_ << "error: no web page is shown" << std::endl;
        return true;
    }
    waiting_ = true;
    runWhenLoaded(page, std::string(kPageScriptRunner) + "(" + boost::json::serialize(boost::json::string(script)) + ")",
                  base::Clock::shared().scheduleTime() + kLongestAwait);
    return false;
}

void Console::runWhenLoaded(const std::shared_ptr<web::WebView>& page, const std::string& run, double deadline) {
    if (page->isLoading()) {
        waitTask_ = base::dispatchAfter(kAwaitInterval, [this, weakPage = std::weak_ptr<web::WebView>(page), run, deadline] {
            waitTask_ = 0;
            const auto shown = weakPage.lock();
            if (shown && base::Clock::shared().scheduleTime() < deadline) return runWhenLoaded(shown, run, deadline);
            if (shown)
                out_ << "error: the page did not finish loading within " << kLongestAwait << " seconds" << std::endl;
            else
                out_ << "error: the page went away while it loaded" << std::endl;
            endWait(false);
        });
        return;
    }
    // The completion holds the page: its engine, and with it the answer, stays until the script has run.
    page->evaluateJavaScript(run, [alive = std::weak_ptr<bool>(alive_), this, page](const std::optional<std::string>& outcome) {
        if (!alive.lock()) return;
        out_ << pageAnswer(outcome) << std::endl;
        endWait(false);
    });
}

void Console::swipe(const std::string& direction) {
    ui::Point toward;
    if (direction == "left") {
        toward = {-1, 0};
    } else if (direction == "right") {
        toward = {1, 0};
    } else if (direction == "up") {
        toward = {0, -1};
    } else if (direction == "down") {
        toward = {0, 1};
    } else {
        out_ << "error: write swipe left, right, up or down" << std::endl;
        return;
    }
    const Finder scrollView = ofType<ui::ScrollView>("scroll view");
    if (!tester_.has(scrollView)) {
        out_ << "error: no scroll view is on screen" << std::endl;
        return;
    }
    answer(tester_.fling(scrollView, {toward.x * kSwipeDistance, toward.y * kSwipeDistance},
                         {toward.x * kSwipeSpeed, toward.y * kSwipeSpeed}));
}

void Console::report(const std::optional<std::string>& failure) {
    if (failure)
        out_ << "error: " << *failure << std::endl;
    else
        answer(true);
}

void Console::answer(bool ok) {
    if (ok) {
        out_ << "ok" << std::endl;
    } else {
        out_ << "error: " << tester_.lastError() << std::endl;
    }
}

void Console::printTree() { print(tester_.tree()); }

void Console::printTreeIfChanged() {
    auto tree = tester_.tree();
    if (tree != lastTree_) print(std::move(tree));
}

void Console::print(std::string tree) {
    lastTree_ = std::move(tree);
    busySince_.reset();
    out_ << "--- screen ---\n" << lastTree_ << std::flush;
    if (shots_ && !shots_->record(lastTree_, tester_))
        errors_ << "console: cannot write the screen's picture to \"" << shots_->nextPath().string() << "\"" << std::endl;
}

void Console::shoot(const std::string& path) {
    const ui::ImagePtr picture = tester_.snapshot();
    if (picture && ui::Renderer::writePNG(*picture, path)) {
        out_ << "ok" << std::endl;
    } else {
        out_ << "error: cannot write the picture to \"" << path << "\"" << std::endl;
    }
}

void Console::quit() {
    if (stopping_) return;
    stopping_ = true;
    if (watcher_) watcher_->invalidate();
    ui::Application::shared().terminate();
    base::RunLoop::main().quit();
}

}  // namespace harness
