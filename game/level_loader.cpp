/*
 * Turns saved progress into a running race. Start copies the save into Globals, lets ChooseLevel
 * pick a scene name and starts the LoadLevel routine, which brings in the level scene and then the
 * game scene over several frames. LoadScene reports failure through _lastLoadError, which its
 * callers read right after awaiting it. While _holdTrikes is set, the frame passes keep trikes
 * disabled; the routine enables them again once the game scene is loaded, and only then sets
 * _done.
 */
#include "game/level_loader.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "game/globals.h"
#include "game/save_manager.h"
#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/scene/asset_cache.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "vehicles/trike_vehicle.h"

TRIKE_COMPONENT(LevelLoader);

namespace {

// A scene name from the boot scene becomes a path under the asset directory: it must name
// a file there and nothing outside it.
bool IsPlainSceneName(const std::string& name) {
    // The empty name needs its own test, because the suffix would turn it into the non-empty path
    // ".json".
    return !name.empty() && platform::AssetPathStaysBelow(name + ".json");
}

}  // namespace

// Tutorials are played once, in list order; after them the regular levels repeat without end. The
// error text is written only when no name is returned.
std::optional<std::string> LevelLoader::ChooseLevel(int levelsPassed, bool& isTutorial, std::string& error) const {
    isTutorial = false;
    if (levelsPassed < 0) {
        error = fmt::format("LevelLoader on {}: levelsPassed is {}, below 0; no level to load, no race starts",
                            platform::Quoted(Name()), levelsPassed);
        return std::nullopt;
    }
    // Signed, so that the comparison and the subtraction below stay signed too.
    const auto tutorials = static_cast<long long>(tutorialLevelGroup.size());
    if (levelsPassed < tutorials) {
        isTutorial = true;
        return tutorialLevelGroup[static_cast<std::size_t>(levelsPassed)].sceneName;
    }
    if (levelGroup.empty()) {
        error = fmt::format(
            "LevelLoader on {}: the regular level list levelGroup is empty, and levelsPassed {} is past the {} "
            "tutorial levels; no level to load, no race starts",
            platform::Quoted(Name()), levelsPassed, tutorials);
        return std::nullopt;
    }
    // With 3 tutorials and 5 regular levels, levelsPassed 3 gives index 0, 7 gives 4 and 8 gives 0
    // again. The checks above rule out a negative index and a division by zero.
    const long long regular = (levelsPassed - tutorials) % static_cast<long long>(levelGroup.size());
    return levelGroup[static_cast<std::size_t>(regular)].sceneName;
}

void LevelLoader::Start() {
    if (platform::SceneObject* screen = loadingScreen.Get()) screen->SetActive(true);
    const SaveData* saved = SaveManager::Instance().Get<SaveData>();
    if (!saved) {
        platform::Log::Error(fmt::format(
            "LevelLoader on {}: the save record in memory is not a SaveData; no level to load, no race starts",
            platform::Quoted(Name())));
        return;
    }
    _saveData = *saved;
    Globals& globals = Globals::Instance();
    // Must come before ChooseLevel, which gets levelsPassed from Globals so that the debug
    // override counts.
    globals.ApplySaveData(_saveData);

    bool isTutorial = false;
    std::string error;
    _chosenLevel = ChooseLevel(globals.levelsPassed, isTutorial, error);
    globals.isTutorialLevel = isTutorial;
    if (!_chosenLevel) {
        platform::Log::Error(error);
        return;
    }
    StartRoutine(LoadLevel(*_chosenLevel));
}

// Runs in every pass while the hold lasts, so it disables repeatedly but records each trike once.
void LevelLoader::HoldTrikes() {
    for (TrikeVehicle* trike : GetWorld().FindObjectsOfType<TrikeVehicle>()) {
        trike->SetEnabled(false);
        const bool kept = std::any_of(_heldTrikes.begin(), _heldTrikes.end(),
                                      [trike](const platform::Ref<TrikeVehicle>& held) { return held == trike; });
        if (!kept) _heldTrikes.emplace_back(trike);
    }
}

// Both passes hold trikes, so one that appears during loading is caught by whichever pass comes
// first.
void LevelLoader::FixedUpdate() {
    if (_holdTrikes) HoldTrikes();
}

void LevelLoader::Update() {
    if (_holdTrikes) HoldTrikes();
}

platform::Routine LevelLoader::LoadScene(std::string sceneName) {
    platform::World& world = GetWorld();
    // Cleared on each call, so an empty text afterwards means success, even when the scene was
    // already loaded, and the fallback load does not inherit the first error.
    _lastLoadError.clear();
    if (world.IsSceneLoaded(sceneName)) co_return;
    if (!IsPlainSceneName(sceneName)) {
        _lastLoadError = "it is not the name of a scene file under the asset directory";
        co_return;
    }
    std::shared_ptr<platform::AsyncOperation> op = world.LoadSceneAsync(sceneName, platform::LoadSceneMode::Additive);
    // The loader reports a failure itself, naming the scene and what it does next.
    op->logError = false;
    while (!op->Done()) co_await platform::NextFrame();
    if (!op->error.empty()) {
        _lastLoadError = op->error;
        co_return;
    }
    co_await platform::EndOfFrame();
}

// The loaded flag lives in the LoadLevel routine, which stays suspended on this one and so keeps
// the reference valid.
platform::Routine LevelLoader::LoadLevelScene(std::string levelName, bool& loaded) {
    loaded = false;
    co_await LoadScene(levelName);
    if (_lastLoadError.empty()) {
        loaded = true;
        co_return;
    }
    // There is no fallback when the regular list is empty or when its first level is the scene
    // that just failed.
    const bool canFallBack = !levelGroup.empty() && levelGroup.front().sceneName != levelName;
    if (!canFallBack) {
        platform::Log::Error(fmt::format("Level scene {} cannot be loaded ({}); no race starts",
                                         platform::Quoted(levelName), platform::Sanitized(_lastLoadError, 300)));
        co_return;
    }
    const std::string first = levelGroup.front().sceneName;
    platform::Log::Error(fmt::format("Level scene {} cannot be loaded ({}); loading the first regular level {} instead",
                                     platform::Quoted(levelName), platform::Sanitized(_lastLoadError, 300),
                                     platform::Quoted(first)));
    co_await LoadScene(first);
    if (!_lastLoadError.empty()) {
        platform::Log::Error(fmt::format("Level scene {} cannot be loaded either ({}); no race starts",
                                         platform::Quoted(first), platform::Sanitized(_lastLoadError, 300)));
        co_return;
    }
    // The recorded choice and the tutorial flag now follow the scene really loaded; levelsPassed
    // stays as it was.
    _chosenLevel = first;
    Globals::Instance().isTutorialLevel = false;
    loaded = true;
}

// Takes the name by value, since the fallback overwrites _chosenLevel while this routine is still
// running.
platform::Routine LevelLoader::LoadLevel(std::string levelName) {
    platform::World& world = GetWorld();
    // A game scene left from before is unloaded first, so that every race starts it afresh.
    if (world.IsSceneLoaded(kGameSceneName)) {
        // The wait matters: LoadScene returns at once for a scene that is still loaded, which
        // would keep the old race.
        std::shared_ptr<platform::AsyncOperation> unload = world.UnloadSceneAsync(kGameSceneName);
        while (!unload->Done()) co_await platform::NextFrame();
    }
    // Set before the level load, so that its trikes are held as soon as a frame pass finds them.
    _holdTrikes = true;
    if (loadLevelScene) {
        bool loaded = false;
        co_await LoadLevelScene(levelName, loaded);
        if (!loaded) {
            // No race starts; the trikes held so far stay disabled.
            _holdTrikes = false;
            co_return;
        }
    }

    // No trike moves before the race controller exists. The list is taken once, here: the
    // game scene's own trikes keep whatever state their file gives them.
    HoldTrikes();
    // Lowered before the game scene loads, so the frame passes leave that scene's trikes alone.
    _holdTrikes = false;

    co_await LoadScene(kGameSceneName);
    if (!_lastLoadError.empty()) {
        platform::Log::Error(fmt::format("The game scene {} cannot be loaded ({}); no race starts",
                                         platform::Quoted(kGameSceneName), platform::Sanitized(_lastLoadError, 300)));
        co_return;
    }

    for (const platform::Ref<TrikeVehicle>& trike : _heldTrikes) {
        // A trike destroyed during the load reads as null and is skipped.
        if (TrikeVehicle* t = trike.Get()) t->SetEnabled(true);
    }
    _heldTrikes.clear();
    // Reached only on success; the early returns above leave the loading screen in place.
    if (platform::SceneObject* screen = loadingScreen.Get()) world.Destroy(*screen);
    _done = true;
}
