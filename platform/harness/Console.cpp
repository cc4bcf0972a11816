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
#include <fmt/format.h>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/Text.h"
#include "platform/harness/DeviceControls.h"
#include "platform/harness/SystemControls.h"
#include "platform/net/Session.h"
#include "platform/net/Transport.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapTarget.h"
#include "platform/ui/TouchHandler.h"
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

// The control that a tap on the view works: the view itself, or the nearest control around it;
// nullptr when there is none.
const ui::Control* enclosingControl(const ui::View& view) {
    for (auto around = view.shared_from_this(); around; around = around->superview()) {
        if (const auto* control = dynamic_cast<const ui::Control*>(around.get())) return control;
    }
    return nullptr;
}

// Whether the view takes touches of its own (a control, a recogniser, a handler of raw touches
// or taps), rather than leaving them to what is around it, as a label or a picture does: a
// finger on a label in a button works the button, while one that the hit test handed past a
// button to the view around it missed the button.
bool takesTouches(const ui::View& view) {
    return dynamic_cast<const ui::Control*>(&view) || dynamic_cast<const ui::TouchHandler*>(&view) ||
           dynamic_cast<const ui::TapTarget*>(&view) || !ui::gestureRecognizers(view).empty();
}

// A view a touch reached instead of `aimedAt`, for an answer that tells where the tap went: its
// line in the tree and, when it lies inside something over `aimedAt` (an alert's card inside
// the alert), the line of that outermost covering view as well.
std::string reachedName(const std::shared_ptr<ui::View>& reached, const ui::View& aimedAt) {
    if (!reached) return "nothing";
    std::string name = Tester::lineOf(*reached);
    if (aimedAt.isDescendantOf(reached.get())) return name;
    auto covering = reached;
    while (covering->superview() && covering->superview()->superview() && !aimedAt.isDescendantOf(covering->superview().get()))
        covering = covering->superview();
    return covering == reached ? name : name + " in " + Tester::lineOf(*covering);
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
        if (auto answer = execute(line)) finish(std::move(*answer));
    }
    if (!waiting_ && pending_.empty() && inputEnded_) quit();
}

void Console::finish(std::string answer) {
    answer_ = std::move(answer);
    settleThenRunOn();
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
    const auto busy = tester_.busyness();
    if (!busy.isIdle() && base::Clock::shared().scheduleTime() < deadline) {
        waitTask_ = base::dispatchAfter(kSettleInterval, [this, deadline] { lookWhetherSettled(deadline); });
        return;
    }
    settling_ = false;
    waiting_ = false;
    if (!busy.isIdle()) tellStillBusy(busy);
    printTreeIfChanged();
    if (answer_) out_ << *std::exchange(answer_, std::nullopt) << std::endl;
    runCommands();
}

void Console::tellStillBusy(const Tester::Busyness& busy) {
    errors_ << program_invocation_short_name << ": the application did not settle within " << kLongestSettle
            << " seconds; still busy with " << busy.describe() << std::endl;
}

void Console::watch() {
    if (awaitedViewShows()) {
        base::RunLoop::main().cancel(waitTask_);
        return endWait("ok");
    }
    if (settling_) return;
    auto tree = tester_.tree();
    if (tree == lastTree_) {
        busySince_.reset();
        return;
    }
    const double now = base::Clock::shared().scheduleTime();
    if (!busySince_) busySince_ = now;
    const auto busy = tester_.busyness();
    if (busy.isIdle()) return print(std::move(tree));
    if (now - *busySince_ < kLongestSettle) return;
    tellStillBusy(busy);
    print(std::move(tree));
}

std::optional<std::string> Console::refusal(const std::string& usage, const std::string& argument) {
    if (argument.empty()) return std::nullopt;
    return "error: write " + usage + " (it takes nothing after it)";
}

std::optional<std::string> Console::execute(const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : base::text::trim(line.substr(space + 1));
    const bool takesNothing = std::find(kTakingNothing.begin(), kTakingNothing.end(), command) != kTakingNothing.end();
    if (takesNothing) {
        if (auto refused = refusal(command, argument)) return refused;
    }
    if (command == "quit") {
        out_ << "ok" << std::endl;
        quit();
        return std::nullopt;
    }
    if (command == "tree") {
        printTree();
        return "ok";
    }
    if (command == "back") return outcome(tester_.back());
    if (command == "tap") return argument.empty() ? "error: write tap TEXT" : tap(argument);
    if (command == "swipe") return swipe(argument);
    if (command == "position") return report(DeviceControls::setPosition(argument));
    if (command == "location") return report(DeviceControls::setLocationPermission(argument));
    if (command == "photo") return report(DeviceControls::answerPhotoPicker(argument));
    if (command == "push") return report(SystemControls::deliverPush(argument));
    if (command == "opened") {
        for (const auto& entry : SystemControls::handedOver()) out_ << entry << "\n";
        return "ok";
    }
    if (command == "type") {
        const std::size_t into = argument.rfind(" into ");
        if (into == std::string::npos || into == 0) return "error: write type TEXT into FIELD";
        return outcome(tester_.type(argument.substr(0, into), harness::into(base::text::trim(argument.substr(into + 6)))));
    }
    if (command == "code") return askSandboxForCode();
    if (command == "page") return argument.empty() ? "error: write page SCRIPT" : runInPage(argument);
    if (command == "shot") return isPNGName(argument) ? shoot(argument) : "error: write shot FILE.png (the picture is PNG)";
    if (command == "wait" && argument.rfind("for ", 0) == 0 && argument.size() > 4) {
        awaited_ = base::text::trim(argument.substr(4));
        if (awaitedViewShows()) {
            awaited_.reset();
            return "ok";
        }
        waiting_ = true;
        awaitView(base::Clock::shared().scheduleTime() + kLongestAwait);
        return std::nullopt;
    }
    if (command == "wait") {
        const auto seconds = secondsIn(argument);
        if (!seconds)
            return fmt::format("error: write wait SECONDS (a number from 0 to {:g}) or wait for TEXT", kLongestWait);
        waiting_ = true;
        waitTask_ = base::dispatchAfter(*seconds, [this] { endWait("ok"); });
        return std::nullopt;
    }
    if (auto answer = runAddedCommand(command, argument)) return answer;
    return unknown(line);
}

std::optional<std::string> Console::runAddedCommand(const std::string& name, const std::string& argument) {
    const auto found = commands_.find(name);
    if (found == commands_.end()) return std::nullopt;
    const Command& command = found->second;
    const bool takesArgument = command.usage.find(' ') != std::string::npos;
    if (!takesArgument) {
        if (auto refused = refusal(command.usage, argument)) return refused;
    }
    if (takesArgument && argument.empty()) return "error: write " + command.usage;
    return report(command.run(argument));
}

std::string Console::unknown(const std::string& line) const {
    std::string answer = "error: unknown command \"" + line +
                         "\" (tap, type, swipe, back, wait, code, tree, shot, position, location, page, push, opened, photo, quit";
    for (const auto& [name, unused] : commands_) answer += ", " + name;
    return answer + ")";
}

void Console::awaitView(double deadline) {
    waitTask_ = base::dispatchAfter(kAwaitInterval, [this, deadline] {
        waitTask_ = 0;
        if (awaitedViewShows()) return endWait("ok");
        if (base::Clock::shared().scheduleTime() < deadline) return awaitView(deadline);
        endWait(fmt::format("error: no view with text, accessibility or image \"{}\" showed within {:g} seconds", *awaited_,
                            kLongestAwait));
    });
}

bool Console::awaitedViewShows() const { return awaited_ && tester_.has(onScreen(*awaited_)); }

void Console::endWait(std::string answer) {
    waitTask_ = 0;
    awaited_.reset();
    finish(std::move(answer));
}

std::optional<std::string> Console::tap(const std::string& name) {
    const auto view = tester_.find(onScreen(name));
    if (!view) return outcome(tester_.tap(onScreen(name)));   // the tester says that none shows
    // Where the finger lands is seen before the tap, which may change the screen.
    const auto reached = reachedAtCentre(*view);
    const bool reachesTheView =
        reached && (reached->isDescendantOf(view.get()) || (!takesTouches(*view) && view->isDescendantOf(reached.get())));
    const auto reachedText = reachedName(reached, *view);
    const char* where = reached && view->isDescendantOf(reached.get()) ? "around" : "over";
    const auto* control = enclosingControl(*view);
    const bool disabled = control && !control->isEnabled();
    const bool tapped = tester_.tap(view);
    if (disabled) return fmt::format("error: {} is disabled: the tap reached {}", base::text::quoted(name), reachedText);
    if (!tapped) return outcome(false);
    if (!reachesTheView) return fmt::format("ok (the tap reached {}, {} {})", reachedText, where, base::text::quoted(name));
    return "ok";
}

std::optional<std::string> Console::askSandboxForCode() {
    const std::string sandbox = base::Settings::shared().value(kSandboxSetting);
    const auto url = net::Session(sandbox).resolve("sandbox/last_code");
    if (sandbox.empty() || !url) return fmt::format("error: no sandbox to ask (the setting {} names none)", kSandboxSetting);
    net::Request request;
    request.url = *url;
    waiting_ = true;
    codeRequest_ = net::Transport::shared()->send(std::move(request), [this](const net::Response& response) {
        codeRequest_.reset();
        const auto [code, why] = codeIn(response);
        finish(code ? "code " + *code : "error: " + why);
    });
    return std::nullopt;
}

std::optional<std::string> Console::runInPage(const std::string& script) {
    std::optional<std::string> covering;
    std::shared_ptr<web::WebView> page;
    for (const auto& shown : tester_.findAll(ofType<web::WebView>("web page"))) {
        const auto reached = reachedAtCentre(*shown);
        if (reached && reached->isDescendantOf(shown.get())) {
            page = std::static_pointer_cast<web::WebView>(shown);
            break;
        }
        if (!covering && reached) covering = reachedName(reached, *shown);
    }
    if (!page) {
        if (covering) return "error: the web page is covered: a tap on it reaches " + *covering;
        return "error: no web page is shown";
    }
    waiting_ = true;
    runWhenLoaded(page, std::string(kPageScriptRunner) + "(" + boost::json::serialize(boost::json::string(script)) + ")",
                  base::Clock::shared().scheduleTime() + kLongestAwait);
    return std::nullopt;
}

void Console::runWhenLoaded(const std::shared_ptr<web::WebView>& page, const std::string& run, double deadline) {
    if (page->isLoading()) {
        waitTask_ = base::dispatchAfter(kAwaitInterval, [this, weakPage = std::weak_ptr<web::WebView>(page), run, deadline] {
            waitTask_ = 0;
            const auto shown = weakPage.lock();
            if (shown && base::Clock::shared().scheduleTime() < deadline) return runWhenLoaded(shown, run, deadline);
            endWait(shown ? fmt::format("error: the page did not finish loading within {:g} seconds", kLongestAwait)
                          : "error: the page went away while it loaded");
        });
        return;
    }
    // The completion holds the page: its engine, and with it the answer, stays until the script has run.
    page->evaluateJavaScript(run, [alive = std::weak_ptr<bool>(alive_), this, page](const std::optional<std::string>& outcome) {
        if (!alive.lock()) return;
        endWait(pageAnswer(outcome));
    });
}

std::string Console::swipe(const std::string& direction) {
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
        return "error: write swipe left, right, up or down";
    }
    const Finder scrollView = ofType<ui::ScrollView>("scroll view");
    if (!tester_.has(scrollView)) return "error: no scroll view is on screen";
    return outcome(tester_.fling(scrollView, {toward.x * kSwipeDistance, toward.y * kSwipeDistance},
                                 {toward.x * kSwipeSpeed, toward.y * kSwipeSpeed}));
}

std::string Console::report(const std::optional<std::string>& failure) const {
    return failure ? "error: " + *failure : "ok";
}

std::string Console::outcome(bool ok) const { return ok ? "ok" : "error: " + tester_.lastError(); }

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
        errors_ << program_invocation_short_name << ": cannot write the screen's picture to \"" << shots_->nextPath().string() << "\"" << std::endl;
}

std::string Console::shoot(const std::string& path) {
    const ui::ImagePtr picture = tester_.snapshot();
    if (picture && ui::Renderer::writePNG(*picture, path)) return "ok";
    return "error: cannot write the picture to \"" + path + "\"";
}

void Console::quit() {
    if (stopping_) return;
    stopping_ = true;
    if (watcher_) watcher_->invalidate();
    ui::Application::shared().terminate();
    base::RunLoop::main().quit();
}

}  // namespace harness
