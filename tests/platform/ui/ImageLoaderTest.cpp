/*
 * Tests the shared image loader, which sets a picture from a URL onto an image view or a button. A
 * placeholder is set at once, the fetch runs as background work, and the answer comes back on the
 * main run loop. Each test serves bytes from a loopback server and counts the success and failure
 * callbacks in an Outcome. It then drives the background queue and the main loop with settle until
 * the outcome is known. The tests cover the memory and disk caches, the digest-named cache file,
 * refused answers and URLs, header filtering, and loads that must never report.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/AppHome.h"
#include "platform/base/BackgroundQueue.h"
#include "platform/base/Digest.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Pictures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using testsupport::Block;
using testsupport::blockAt;

// What a view's load reported.
struct Outcome {
    // Counts rather than flags, so a test can catch a load that reports twice or reports both
    // ways.
    int successes = 0;
    int failures = 0;
    // True as soon as either callback has fired; the tests then check the exact counts.
    bool done() const { return successes + failures > 0; }
};

class ImageLoaderTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    testsupport::LoopbackServer server;
    // A fresh view per test; tests compare its image pointer with placeholder to tell whether the
    // load replaced it.
    std::shared_ptr<ui::ImageView> view = ui::make<ui::ImageView>(ui::Rect{0, 0, 100, 100});
    ui::ImagePtr placeholder = ui::Image::withColor(ui::Color::grayColor(), {10, 10});
    // A 20 × 10 picture of 10-pixel blocks, so two blocks side by side; (15, 5) falls in the
    // second one, Block{1, 0}.
    std::string png = testsupport::pngOf(*testsupport::blockPicture(20, 10, 10));

    std::string url(const std::string& path) const { return server.baseURL() + path; }

    // Both callbacks hold outcome by reference, so each Outcome is a local that lives until its
    // test ends.
    ui::ImageLoadOptions recording(Outcome& outcome) {
        ui::ImageLoadOptions options;
        options.success = [&outcome](const ui::ImagePtr&) { ++outcome.successes; };
        options.failure = [&outcome](const std::string&) { ++outcome.failures; };
        return options;
    }

    // Runs the loader's background work and the answers it posts until the outcome is known.
    bool settle(const Outcome& outcome) {
        // At most 20 rounds, stopping early once the outcome is known; a false return becomes an
        // assertion failure in the tests.
        for (int round = 0; round < 20 && !outcome.done(); ++round) {
            env.runBackground();
            // The wait also ends when new background work is queued, so that a load that hops
            // between threads more than once gets another round to run that work.
            base::RunLoop::main().runUntil(
                [&] { return outcome.done() || base::BackgroundQueue::global().pendingCount() > 0; }, 5);
        }
        return outcome.done();
    }
};

TEST_F(ImageLoaderTest, AMissDownloadsShowsAndKeepsThePictureUnderADigestName) {
    server.answerRaw("photos/car.png", png, 200, "image/png");
    Outcome outcome;
    ui::setImageWithURL(*view, url("photos/car.png"), placeholder, recording(outcome));
    // Checked right after the call, before any work has run, so the placeholder is set
    // synchronously.
    EXPECT_EQ(view->image, placeholder) << "the placeholder shows while the picture loads";

    ASSERT_TRUE(settle(outcome));
    EXPECT_EQ(outcome.successes, 1);
    ASSERT_TRUE(view->image && view->image != placeholder);
    // The block at (15, 5) proves the view shows the served picture's pixels, not merely some
    // image.
    EXPECT_EQ(blockAt(*view->image, 15, 5), (Block{1, 0}));

    // The expected cache file is the SHA-256 hex digest of the whole URL string, inside the images
    // folder of the app's caches directory.
    const auto file = ui::ImageLoader::shared().diskCacheFile(url("photos/car.png"));
    EXPECT_EQ(file.parent_path(), base::AppHome::caches() / "images");
    EXPECT_EQ(file.filename().string(), base::sha256Hex(url("photos/car.png")));
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(ImageLoaderTest, MemoryAndDiskHitsAnswerWithoutTheNetwork) {
    server.answerRaw("photos/car.png", png, 200, "image/png");
    Outcome first;
    ui::setImageWithURL(*view, url("photos/car.png"), placeholder, recording(first));
    ASSERT_TRUE(settle(first));
    // The one download is the baseline for the later request count checks.
    ASSERT_EQ(server.requestCount(), 1u);

    // From memory: at once, before any work runs.
    auto other = ui::make<ui::ImageView>(ui::Rect{0, 0, 10, 10});
    Outcome memory;
    ui::setImageWithURL(*other, url("photos/car.png"), placeholder, recording(memory));
    // A memory hit calls success inside setImageWithURL itself, with no work run.
    EXPECT_EQ(memory.successes, 1);
    // Pointer equality: both views hold the very same image object from memory.
    EXPECT_EQ(other->image, view->image);

    // From disk, as after a restart: the server is not asked again.
    ui::ImageLoader::shared().clearMemoryCache();
    auto third = ui::make<ui::ImageView>(ui::Rect{0, 0, 10, 10});
    Outcome disk;
    ui::setImageWithURL(*third, url("photos/car.png"), placeholder, recording(disk));
    // Unlike a memory hit, a disk hit does not answer at once; it needs background work before it
    // reports.
    EXPECT_FALSE(disk.done());
    ASSERT_TRUE(settle(disk));
    EXPECT_EQ(disk.successes, 1);
    EXPECT_EQ(blockAt(*third->image, 15, 5), (Block{1, 0}));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ImageLoaderTest, FailuresKeepThePlaceholderAndCacheNothing) {
    server.answerRaw("missing.png", "not here", 404, "text/plain");
    server.answerRaw("page.png", "<html>a page, not a picture</html>", 200, "text/html");
    server.answerRaw("empty.png", "", 200, "image/png");
    // asksServer marks the URLs that should reach the loopback server; file, ftp, empty and
    // relative URLs must be refused without a request.
    struct Case { const char* name; std::string url; bool asksServer; };
    const Case cases[] = {
        {"not found", url("missing.png"), true},
        {"not a picture", url("page.png"), true},
        {"empty answer", url("empty.png"), true},
        {"file URL", "file:///etc/passwd", false},
        {"other scheme", "ftp://127.0.0.1/a.png", false},
        {"no URL", "", false},
        {"not a URL", "photos/car.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one server and one view, so each case counts only its own requests.
        const auto asked = server.requestCount();
        Outcome outcome;
        ui::setImageWithURL(*view, c.url, placeholder, recording(outcome));
        ASSERT_TRUE(settle(outcome));
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.successes, 0);
        // The view is reused, so this also shows that a failed load sets the placeholder again and
        // never leaves an earlier picture.
        EXPECT_EQ(view->image, placeholder);
        EXPECT_EQ(server.requestCount() - asked, c.asksServer ? 1u : 0u);
        // A non-empty URL must leave no cache file behind, including a 200 answer whose body is
        // not a picture.
        if (!c.url.empty()) {
            EXPECT_FALSE(std::filesystem::exists(ui::ImageLoader::shared().diskCacheFile(c.url)));
        }
    }
}

TEST_F(ImageLoaderTest, RequestHeadersGoWithTheDownload) {
    server.answerRaw("car.png", png, 200, "image/png");
    Outcome outcome;
    auto options = recording(outcome);
    // One name carries CR LF, and one value would start a second header line; the rest of the test
    // expects both to be dropped while Accept still goes out.
    options.headers = {{"Accept", "image/*"}, {"Bad\r\nHeader", "x"}, {"X-Split", "a\r\nInjected: yes"}};
    auto button = ui::make<ui::Button>(ui::Rect{0, 0, 40, 40});
    // The button form takes a control state; its current image is the placeholder right after the
    // call.
    ui::setImageWithURL(*button, url("car.png"), ui::ControlState::Normal, placeholder, options);
    EXPECT_EQ(button->currentImage(), placeholder);
    ASSERT_TRUE(settle(outcome));
    ASSERT_EQ(server.requests().size(), 1u);
    const auto requests = server.requests();
    const auto& sent = requests.front().headers;
    // Finds the first sent header with exactly this name, or nullopt if none was sent.
    const auto header = [&](const std::string& name) {
        auto it = std::find_if(sent.begin(), sent.end(), [&](const auto& pair) { return pair.first == name; });
        return it == sent.end() ? std::optional<std::string>() : it->second;
    };
    EXPECT_EQ(header("Accept"), "image/*");
    // No header called Injected means the CR LF in the value did not start a new header line.
    EXPECT_EQ(header("Injected"), std::nullopt);
    // X-Split is missing altogether, so the unsafe header is left out whole, not trimmed.
    EXPECT_EQ(header("X-Split"), std::nullopt);
    EXPECT_NE(button->currentImage(), placeholder);
    EXPECT_EQ(outcome.successes, 1) << "headers that could split the request are left out, not fatal";
}

TEST_F(ImageLoaderTest, ANewLoadReplacesTheOneUnderWayAndAGoneViewHearsNothing) {
    server.answerRaw("first.png", png, 200, "image/png");
    // The same size with 5-pixel blocks puts (15, 5) in block {3, 1}, which tells it apart from
    // the first picture's {1, 0}.
    server.answerRaw("second.png", testsupport::pngOf(*testsupport::blockPicture(20, 10, 5)), 200, "image/png");
    Outcome first, second;
    ui::setImageWithURL(*view, url("first.png"), placeholder, recording(first));
    // The second load starts on the same view before any work for the first one has run.
    ui::setImageWithURL(*view, url("second.png"), placeholder, recording(second));
    ASSERT_TRUE(settle(second));
    // An extra pass of background work and the main loop gives the replaced load every chance to
    // report late.
    env.runBackground();
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(first.done()) << "the replaced load never reports";
    EXPECT_EQ(blockAt(*view->image, 15, 5), (Block{3, 1}));

    Outcome gone;
    auto doomed = ui::make<ui::ImageView>(ui::Rect{0, 0, 10, 10});
    // Nothing is served at third.png, yet even a failure must not be reported once the view is
    // gone.
    ui::setImageWithURL(*doomed, url("third.png"), placeholder, recording(gone));
    // The view's last pointer is dropped before any of the load's work has run.
    doomed.reset();
    // Five rounds of background work and an idle main loop, with no outcome expected to be known.
    for (int round = 0; round < 5; ++round) {
        env.runBackground();
        base::RunLoop::main().runUntilIdle();
    }
    EXPECT_FALSE(gone.done());
}

}  // namespace
