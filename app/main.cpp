#include <csignal>
#include <cstring>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "app/AppDelegate.h"
#include "app/KMDevelopmentCommands.h"
#include "platform/base/AppHome.h"
#include "platform/base/RunLoop.h"
#include "platform/harness/Console.h"
#include "platform/net/Transport.h"
#include "platform/ui/Application.h"

namespace {

// Ends the run loop when the process is asked to stop (Ctrl-C, SIGTERM), as the system ends
// the application: will-terminate, then out. Blocks the signals in every thread made after it.
void quitOnTerminationSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        int received = 0;
        if (sigwait(&signals, &received) != 0) return;
        base::postToMain([] {
            ui::Application::shared().terminate();
            base::RunLoop::main().quit();
        });
    }).detach();
}

int usage() {
    std::cerr << "usage: kamuro [--console [--shots DIR]]\n"
                 "  --console    print the screen as a text tree and read commands from standard input:\n"
                 "               tap TEXT, type TEXT into FIELD, back, wait SECONDS, code, tree, shot FILE.png, quit,\n"
                 "               servers (pushes the hidden server settings)\n"
                 "               (code: the last verification code of the sandbox named by the setting sandbox_url)\n"
                 "  --shots DIR  with --console: draw the screen to DIR/0001.png, 0002.png, ... each time\n"
                 "               the tree changes\n";
    return 2;
}

}  // namespace

// Starts the application with its delegate on the real run loop; with --console, drives it
// from the terminal.
int main(int argc, char** argv) {
    bool console = false;
    std::string shots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--console") == 0) {
            console = true;
        } else if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
            shots = argv[++i];
        } else {
            return usage();
        }
    }
    if (!shots.empty() && !console) return usage();
    quitOnTerminationSignals();
    base::RunLoop::main().reset();
    base::AppHome::path();   // the first call sets up the home: its standard folders exist from here on
    ui::Application::shared().launch(AppDelegate::create());
    int status = 0;
    if (console) {
        harness::Console terminal(STDIN_FILENO, std::cout, shots);
        terminal.addCommand("servers", KMDevelopmentCommands::pushServerSettings);
        status = terminal.run();
    } else {
        base::RunLoop::main().run();
    }
    // The HTTP worker stops before the process's exit handlers tear down what it uses (TLS).
    net::Transport::setShared(nullptr);
    return status;
}
