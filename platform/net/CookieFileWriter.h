#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace net {

// Keeps the cookie store's file up to date without holding up transfers: save() hands over
// the file's new contents and returns at once; a thread of its own writes them atomically,
// private to the user. Contents handed over while a write runs replace one another, so only
// the newest is written next. Destroying the writer writes what is still waiting. The thread
// is started by the first save. Any thread may call save().
class CookieFileWriter {
public:
    explicit CookieFileWriter(std::filesystem::path file);
    ~CookieFileWriter();
    CookieFileWriter(const CookieFileWriter&) = delete;
    CookieFileWriter& operator=(const CookieFileWriter&) = delete;

    void save(std::string contents);

private:
    void run();

    const std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace net
