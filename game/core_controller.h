// game: CoreController, the boot scene's process-wide component: it registers once,
// sets the target frame rate, starts the haptics service and plays haptic pulses. Its tracking
// and remote-configuration hooks are empty (no caller in the game).
#pragma once

#include <cstdint>
#include <string>

#include "game/haptic_kind.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

class CoreController : public platform::Behaviour {
public:
    /// The registered instance; reads as none once its object is destroyed.
    static inline platform::Ref<CoreController> instance;
    /// Whether an auto-save hook is subscribed; no such hook exists, so it stays false.
    static inline bool autoSaveSubscribed = false;

    /// When set, a warning is logged at start (configuration).
    bool DebugBuild = true;
    /// Nothing reads it (configuration).
    bool AutoSave = true;
    /// The application's target frame rate, frames per second (configuration).
    std::int32_t TargetFrameRate = 60;

    template <class V> void Fields(V& v) {
        v("DebugBuild", DebugBuild);
        v("AutoSave", AutoSave);
        v("TargetFrameRate", TargetFrameRate);
    }

    /// Start-up hook, once per application start: forgets the registered instance.
    static void Init();
    /// One haptic pulse of that kind.
    static void Vibrate(HapticKind type);

    static void TrackEvent(const std::string& /*name*/, float /*value*/) {}
    static void TrackGameStarted(int levelName) { TrackGameStarted(std::to_string(levelName)); }
    static void TrackGameStarted(const std::string& /*levelName*/) {}
    static void TrackGameFinished(int levelNumber, bool levelComplete, float score) {
        TrackGameFinished(std::to_string(levelNumber), levelComplete, score);
    }
    static void TrackGameFinished(const std::string& /*levelNumber*/, bool /*levelComplete*/, float /*score*/) {}
    static float GetConfig(const std::string& /*key*/, float defaultValue) { return defaultValue; }
    static std::string GetConfig(const std::string& /*key*/, const std::string& defaultValue) { return defaultValue; }

    /// The first one registers and survives scene loads; a later one destroys its own object.
    void Awake() override;
};
