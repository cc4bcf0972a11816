/*
 * Keeps the audio session in one shared record and reads or changes it through static calls; while
 * the session is marked unavailable, both setters refuse and leave category and activity as they
 * were.
 */
#include "platform/device/AudioSession.h"

#include "platform/base/SharedValue.h"

namespace device {
namespace {

struct SessionState {
    bool available = true;
    AudioCategory category = AudioCategory::SoloAmbient;
    bool active = false;
};

SessionState& sessionState() {
    static base::SharedValue<SessionState> instance;
    return *instance;
}

}  // namespace

bool AudioSession::setCategory(AudioCategory category) {
    if (!sessionState().available) return false;
    sessionState().category = category;
    return true;
}

bool AudioSession::setActive(bool active) {
    if (!sessionState().available) return false;
    sessionState().active = active;
    return true;
}

AudioCategory AudioSession::category() { return sessionState().category; }

bool AudioSession::isActive() { return sessionState().active; }

// Only gates the setters; the getters keep reporting the last accepted values either way.
void AudioSession::setAvailable(bool available) { sessionState().available = available; }

}  // namespace device
