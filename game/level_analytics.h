// game: LevelAnalytics, what the race controller reports about a level: its start, its
// failure and its completion. The analytics facade implements it; the race controller
// finds it among the components of the loaded scenes and knows nothing else of analytics,
// so the game state and the race stay below the analytics folder that builds on them.
#pragma once

class LevelAnalytics {
public:
    virtual ~LevelAnalytics() = default;

    /// An attempt at the level starts; `level` is levels passed + 1.
    virtual void LevelStarted(int level) = 0;
    /// The attempt failed; `level` is levels passed + 1.
    virtual void LevelFailed(int level) = 0;
    /// The level was completed; `level` is the number of the level just completed.
    virtual void LevelCompleted(int level) = 0;

protected:
    LevelAnalytics() = default;
    LevelAnalytics(const LevelAnalytics&) = default;
    LevelAnalytics& operator=(const LevelAnalytics&) = default;
};
