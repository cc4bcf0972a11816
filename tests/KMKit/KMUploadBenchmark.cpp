// What uploading a 12-megapixel photo costs the UI thread (the call, then sending the request
// once its parts are made on the background queue) beside the JPEG codec alone on the photo,
// which is the time the UI thread used to spend. Built by CI, run by hand (Release build):
// build-release/tests/KMKit/kmkit_upload_benchmark
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "KMKit/Network/KMBFRequest.h"
#include "platform/net/Transport.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageJPEG.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// A 4000 × 3000 picture with gradients, so that the codec has some detail to work on.
std::shared_ptr<ui::Image> twelveMegapixelPhoto() {
    constexpr int kWidth = 4000;
    constexpr int kHeight = 3000;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            pixel[0] = static_cast<std::uint8_t>(x * 7 + y);
            pixel[1] = static_cast<std::uint8_t>(y * 3);
            pixel[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            pixel[3] = 255;
        }
    }
    return ui::Image::withPixels(kWidth, kHeight, std::move(rgba));
}

// Takes requests as the HTTP transport does, by moving them into an operation, and keeps them
// unanswered: the fake transport of the tests would add a copy of every request it records.
class HoldingTransport : public net::Transport {
public:
    class Held : public net::Operation {
    public:
        Held(net::Request request, Completion completion) : Operation(std::move(request), std::move(completion)) {}
    };
    std::shared_ptr<net::Operation> send(net::Request request, net::Operation::Completion completion) override {
        held = std::make_shared<Held>(std::move(request), std::move(completion));
        return held;
    }
    std::shared_ptr<Held> held;
};

// CPU time of the calling thread, so that the background thread's work is not counted.
double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The UI thread's time: the call, and the run of the UI thread that sends the request.
void BM_UploadPhotoUIThread(benchmark::State& state) {
    testsupport::TaskEnvironment env;
    auto transport = std::make_shared<HoldingTransport>();
    net::Transport::setShared(transport);
    const auto photo = twelveMegapixelPhoto();
    for (auto _ : state) {
        double busy = threadSeconds();
        KMBFRequest::requestWithParams({{"plate", "沪A12345"}}, {{"pic", photo}}, "third_party/api/car/save", true, {}, {});
        busy = threadSeconds() - busy;
        env.runBackground();   // the encode, on the background queue
        const double sendStart = threadSeconds();
        env.runUntilIdle();    // the UI thread sends the request
        busy += threadSeconds() - sendStart;
        state.SetIterationTime(busy);
        if (!transport->held || transport->held->request().fileParts.empty()) state.SkipWithError("not sent");
        transport->held->cancel();
        transport->held.reset();
        env.runUntilIdle();
    }
}
BENCHMARK(BM_UploadPhotoUIThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_JPEGOfPhoto(benchmark::State& state) {
    const auto photo = twelveMegapixelPhoto();
    for (auto _ : state) benchmark::DoNotOptimize(ui::jpegRepresentation(*photo, 0.8));
}
BENCHMARK(BM_JPEGOfPhoto)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
