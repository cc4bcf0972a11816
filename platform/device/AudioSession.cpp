#include "platform/device/AudioSession.h"

#include "platform/base/SharedValue.h"

namespace device {
namespace {

struct SessionState {
    bool available = true;
    AudioCategory category = AudioCategory::SoloAmbient;
    bool active = false;
};

SessionState& state() {
    static base::SharedValue<SessionState> instance;
    return *instance;
}

}  // namespace

bool AudioSession::setCategory(AudioCategory category) {
    if (!state().available) return false;
    state().category = category;
    return true;
}

bool AudioSession::setActive(bool active) {
    if (!state().available) return false;
    state().active = active;
    return true;
}

AudioCategory AudioSession::category() { return state().category; }

bool AudioSession::isActive() { return state().active; }

void AudioSession::setAvailable(bool available) { state().available = available; }

}  // namespace device
