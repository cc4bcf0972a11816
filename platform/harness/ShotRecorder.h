#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace harness {

class Tester;

// Draws the screen to numbered PNG files in a folder (0001.png, 0002.png, ...), one for each
// tree that differs from the last one recorded: a record of what a console session showed.
class ShotRecorder {
public:
    explicit ShotRecorder(std::filesystem::path directory) : directory_(std::move(directory)) {}

    // Why pictures cannot be kept in the folder, on one line that names it; nullopt when they
    // can. Asked before a session starts: makes the folder when it is missing and writes a file
    // there, removed again.
    static std::optional<std::string> unusable(const std::filesystem::path& directory);

    // Writes the next picture of the screen when the tree is new (making the folder if it is
    // missing). False when it had to and could not; the same tree is not tried again.
    bool record(const std::string& tree, const Tester& tester);
    // The picture that record() writes next.
    std::filesystem::path nextPath() const;

private:
    std::filesystem::path directory_;
    std::string lastTree_;
    bool recordedAny_ = false;
    int written_ = 0;
};

}  // namespace harness
