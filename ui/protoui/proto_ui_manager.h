// ui/protoui: ProtoUIManager, the kit's one manager in the game scene: it owns the result
// screens, the coin counter and the level progress among its children. For now it finds
// the counter and the progress and holds the operations the race controller calls; the
// screens, confetti and messages come with the kit.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "ui/protoui/coin_counter.h"
#include "ui/protoui/level_progress.h"

namespace QuorvikProtoUI::Core {

class ProtoUIManager : public platform::Behaviour {
public:
    /// The cached manager, or the first one in the loaded scenes when there is none (or
    /// it was destroyed). Throws std::runtime_error "You need to place 'ProtoUIManager'
    /// prefab into scene" when the scenes hold none.
    static ProtoUIManager& Instance();

    /// The coin counter and the level progress among the children (inactive ones included);
    /// null when the manager has none.
    CoinCounter* Coins() const { return _coinCounter.Get(); }
    LevelProgress* Progress() const { return _levelProgress.Get(); }

    virtual void ShowLevelCompletedScreen(int /*level*/) {}
    virtual void ShowLevelFailedScreen(const std::string& /*reason*/) {}
    virtual void HideLevelResultScreen() {}
    /// A transient message line: shown for `duration` seconds of game time (−1: until
    /// hidden), its pivot at the vertical position `verticalAlignment` (0 bottom, 1 top).
    virtual void ShowMessage(const std::string& /*message*/, float /*duration*/, float /*verticalAlignment*/) {}

    void Awake() override;

private:
    static inline platform::Ref<ProtoUIManager> _instance;

    platform::Ref<CoinCounter> _coinCounter;
    platform::Ref<LevelProgress> _levelProgress;
};

}  // namespace QuorvikProtoUI::Core
