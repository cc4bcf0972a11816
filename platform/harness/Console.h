#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/harness/ShotRecorder.h"
#include "platform/harness/Tester.h"
#include "platform/net/Operation.h"

namespace web {
class WebView;
}  // namespace web

namespace harness {

// Lets a person drive the running application from a terminal: prints the shown windows'
// view tree whenever it changes, and reads commands a line at a time through the Tester:
//   tap TEXT · type TEXT into FIELD · swipe left|right|up|down · back · wait SECONDS ·
//   wait for TEXT · code · tree · shot FILE.png · position LAT LON · location allow|deny ·
//   page SCRIPT · push JSON · opened · photo FILE|cancel · quit
// "tap" and "wait for" take a view that shows the text (blanks around it aside) or carries it as
// its accessibility name or image name; "swipe" flings the first scroll view on screen; "position" puts the stand-in device there and
// "location" answers for its user whether the application may locate it; "page" runs the
// script in the web page a tap on its centre reaches, as a person's tap on the page would (the
// headless web view lays nothing out, so its rows cannot be tapped), and answers "ok" followed
// by the script's value as JSON when it has one; "push" delivers a remote notification;
// "opened" lists what the application handed to the phone (SystemControls); "photo" answers
// the photo picker on screen. Every command answers on a line of its own, which ends everything
// the command printed and led to: "ok" or "error: ..."; "code" answers "code NNNNNN", the last
// verification code the local sandbox service (the setting sandbox_url) issued; "quit" answers
// "ok" and ends the run. A "tap" whose finger lands on something else that takes it (over the
// named view, or around a view that takes touches of its own) answers
// "ok (the tap reached ..., over "...")" (or "around"), and one on a disabled control an
// error. A command that takes nothing after its name refuses more. Blank lines and lines that
// start with "#" are passed over without an answer.
// A changed tree is printed only once the application has settled (Tester::busyness), or once
// it has been busy for kLongestSettle seconds, when the error stream is told what still kept it
// busy: first at the start, before any command runs; then after each command, before its
// answer, and only then does the next command run, so that a command's screens stand above its
// answer and a transcript comes out the same each time; and between commands, when a change
// shows by itself.
// Given a shots folder, the console also draws the screen to a numbered PNG there (0001.png,
// 0002.png, ...) each time the printed tree changes; a picture it cannot write is told on the
// error stream, apart from the answers. Runs on the real run loop; the end of the input quits
// as "quit" does, without an answer. The application may add commands of its own
// (addCommand).
class Console {
public:
    Console(int inputFd, std::ostream& out, std::string shotsDirectory = {}, std::ostream& errors = std::cerr);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // A command of the application's own. `usage` is how it is written: its name alone when it
    // takes nothing after it ("servers"), else its name and what follows ("open URL"), which
    // `run` is given. It returns nullopt when it did its work ("ok"), else why not
    // ("error: ..."). The built-in commands keep their names.
    struct Command {
        std::string usage;
        std::function<std::optional<std::string>(const std::string& argument)> run;
    };
    void addCommand(std::string name, Command command);

    // Runs the UI thread's loop until "quit" or the end of the input; answers the exit status.
    int run();

    // The local sandbox service the application runs against, when there is one (its origin).
    static constexpr const char* kSandboxSetting = "sandbox_url";

private:
    void readInput();
    void received(std::string line);
    void runCommands();
    // Runs one command: its answer, or nullopt when it answers later (wait, code, page) or
    // ends the run (quit).
    std::optional<std::string> execute(const std::string& line);
    // Holds the command's answer back until the application has settled and a changed tree is
    // printed, so that the answer ends everything the command led to; then runs on.
    void finish(std::string answer);
    // Once the application has settled, or the bound has passed: prints the tree if it
    // changed and the held answer, then runs the next command.
    void settleThenRunOn();
    void lookWhetherSettled(double deadline);
    // Tells on the error stream what still kept the application busy when the bound passed.
    void tellStillBusy(const Tester::Busyness& busy);
    // The watcher: ends a "wait for" whose view shows, else prints a changed tree once the
    // application has settled (or has been busy past the bound).
    void watch();
    // The refusal of words after a command that takes none; nullopt when there are none.
    std::optional<std::string> refusal(const std::string& usage, const std::string& argument);
    // The "tap" command: taps where a finger on the named view would land, and tells when that
    // is not the view (something covers it) or the view's control is disabled.
    std::optional<std::string> tap(const std::string& name);
    // Asks the sandbox for its last code and answers with it when the answer comes.
    std::optional<std::string> askSandboxForCode();
    // The "page" command: runs the script in the shown web page that a tap on its centre
    // reaches, and answers when it has run.
    std::optional<std::string> runInPage(const std::string& script);
    // Runs the wrapped script once the page has loaded (a page still loading is waited for
    // until the deadline).
    void runWhenLoaded(const std::shared_ptr<web::WebView>& page, const std::string& run, double deadline);
    void printTreeIfChanged();
    void printTree();
    void print(std::string tree);   // and remember it as the last tree shown
    std::string shoot(const std::string& path);   // the "shot" command
    // A command added by the application; nullopt when there is none by that name.
    std::optional<std::string> runAddedCommand(const std::string& name, const std::string& argument);
    std::string unknown(const std::string& line) const;
    // The "wait for" command: looks again and again until a view with the name shows, or the
    // deadline passes.
    void awaitView(double deadline);
    bool awaitedViewShows() const;
    void endWait(std::string answer);   // then settles, and answers
    std::string swipe(const std::string& direction);   // flings the first scroll view on screen
    std::string outcome(bool ok) const;   // "ok", or the tester's reason
    std::string report(const std::optional<std::string>& failure) const;   // "ok", or the error
    void quit();
    void postToSelf(std::function<void()> work);   // runs on the UI thread while the console exists

    int inputFd_;
    std::ostream& out_;
    std::ostream& errors_;
    Tester tester_;
    std::thread reader_;
    std::atomic<bool> stopping_{false};
    std::deque<std::string> pending_;   // UI thread only
    bool waiting_ = false;     // a command has not answered yet, or the console settles after it
    std::optional<std::string> answer_;   // the answer held back while the console settles
    bool settling_ = false;
    std::optional<std::string> awaited_;   // the view a "wait for" waits for
    // When the watcher first held back a changed tree; a print or a settling clears it.
    std::optional<double> busySince_;
    bool inputEnded_ = false;
    std::string lastTree_;
    std::optional<ShotRecorder> shots_;
    std::map<std::string, Command> commands_;
    std::shared_ptr<base::Timer> watcher_;
    std::shared_ptr<net::Operation> codeRequest_;
    base::RunLoop::TaskId waitTask_ = 0;   // the pending wait's or settling's task, 0 when none
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);   // posts hold it weakly
};

}  // namespace harness
