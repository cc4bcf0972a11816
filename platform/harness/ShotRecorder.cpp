#include "platform/harness/ShotRecorder.h"

#include <fmt/format.h>
#include <system_error>

#include "platform/harness/Tester.h"
#include "platform/ui/Renderer.h"

namespace harness {

std::filesystem::path ShotRecorder::nextPath() const { return directory_ / fmt::format("{:04}.png", written_ + 1); }

bool ShotRecorder::record(const std::string& tree, const Tester& tester) {
    if (recordedAny_ && tree == lastTree_) return true;
    recordedAny_ = true;
    lastTree_ = tree;
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    const ui::ImagePtr picture = tester.snapshot();
    if (!picture || !ui::Renderer::writePNG(*picture, nextPath().string())) return false;
    ++written_;
    return true;
}

}  // namespace harness
