#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace apptest {

// A console program run as a person runs it, a command at a time: a shell command line,
// started with further environment variables, whose standard input takes the commands and
// whose output (both streams) is read up to each command's answer.
class ConsoleSession {
public:
    // Starts `commandLine` through /bin/sh in a process group of its own; `environment` holds
    // further NAME=VALUE settings.
    ConsoleSession(const std::string& commandLine, const std::vector<std::string>& environment);
    // Ends the input and waits for the program; a program still running after a while is killed
    // with its process group.
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    struct Answer {
        std::string printed;   // what the program printed since the command, the answer included
        std::string line;      // the answer: "ok", "ok ...", "code ...", "error: ..."; empty when none came
    };
    // Sends the command and reads until its answer, at most `seconds`.
    Answer say(const std::string& command, double seconds = 60);
    // Says each command of the road in turn ({code} stands for the code the last "code" told;
    // blank lines and # comments are left out) up to the first that does not answer "ok" or
    // "code ...": that one is returned. An empty answer line when every command answered.
    Answer walk(const std::vector<std::string>& road);
    // Ends the input and reads what the program prints until it ends; its exit status (-1 when
    // it had to be killed).
    int finish(double seconds = 60);

    // Everything the program printed so far.
    const std::string& transcript() const { return transcript_; }

private:
    // The next whole line the program prints (without its end); false when it ended or time
    // ran out first.
    bool readLine(std::string& line, double deadline);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;      // printed, not yet read as lines
    std::string transcript_;
    std::string code_;
    int status_ = -1;
};

// The road `scripts/run --demo` walks, as its file holds it.
std::vector<std::string> demoRoad();

}  // namespace apptest
