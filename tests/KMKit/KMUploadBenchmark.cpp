// What uploading a 12-megapixel photo costs the UI thread (the call, then sending the request
// once its parts are made on the background queue) beside the JPEG codec alone on the photo,
// which is the time the UI thread used to spend. Built by CI, run by hand (Release build):
// build-release/tests/KMKit/kmkit_upload_benchmark
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "KMKit/Network/KMBFRequest.h"
#include "platform/net/FakeTransport.h"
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

void BM_UploadPhotoUIThread(benchmark::State& state) {
    testsupport::TaskEnvironment env;
    auto fake = net::FakeTransport::install();
    const auto photo = twelveMegapixelPhoto();
    for (auto _ : state) {
        KMBFRequest::requestWithParams({{"plate", "沪A12345"}}, {{"pic", photo}}, "third_party/api/car/save", true, {}, {});
        state.PauseTiming();
        env.runBackground();   // the encode, on the background queue
        state.ResumeTiming();
        env.runUntilIdle();    // the UI thread sends the request
        state.PauseTiming();
        if (fake->requests().empty() || fake->requests().back().request.fileParts.empty()) state.SkipWithError("not sent");
        fake->answer("car/save", {{"code", 0}});
        env.runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UploadPhotoUIThread)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_JPEGOfPhoto(benchmark::State& state) {
    const auto photo = twelveMegapixelPhoto();
    for (auto _ : state) benchmark::DoNotOptimize(ui::jpegRepresentation(*photo, 0.8));
}
BENCHMARK(BM_JPEGOfPhoto)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
