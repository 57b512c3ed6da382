// game: HapticKind, the kinds of haptic pulse the game asks for (CoreController::Vibrate).
#pragma once

enum class HapticKind {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6
};
