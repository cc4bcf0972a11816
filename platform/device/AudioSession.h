#pragma once

namespace device {

enum class AudioCategory { SoloAmbient, Ambient, Playback, Record, PlayAndRecord };

// The process-wide audio session: what the application uses sound for and whether its session
// is active. Stand-in: whether the session can be had is a control for tests (reset with the
// shared state: it can, in the solo-ambient category, inactive).
class AudioSession {
public:
    // False, with nothing changed, when the session cannot be had.
    static bool setCategory(AudioCategory category);
    static bool setActive(bool active);

    static AudioCategory category();
    static bool isActive();

    // Test control surface.
    static void setAvailable(bool available);
};

}  // namespace device
