// game: LevelLoader, the boot scene's start of every race. It copies the saved progress
// into Globals, picks the level from the number of levels passed (the tutorial levels once
// each, then the regular levels in a loop), and loads the level scene and then the shared
// game scene "Game" next to the boot scene, behind the loading screen. The trikes of the
// level are held disabled until the game scene (with the race controller) is loaded; the
// game scene's own trikes are not touched.
//
// What the loader does where a list cannot give a level:
//  - a save record in memory that is not a SaveData: one error, and no race starts;
//  - a negative levelsPassed, or no regular level when every tutorial level is passed:
//    one error naming the value or the list, and no race starts;
//  - a level scene that cannot be loaded (no such file, a broken file, a name that is not
//    a plain scene name): one error naming the scene, then the first regular level instead;
//    when that one cannot be loaded either, one more error and no race starts;
//  - a game scene that cannot be loaded: one error naming it, and no race starts (the
//    loading screen stays up).
// After a failed load the trikes held so far stay disabled, and the loader holds no more.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/save_data.h"
#include "game/scene_wrapper.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/scene/routine.h"

class TrikeVehicle;

class LevelLoader : public platform::Behaviour {
public:
    /// Name of the shared game scene, loaded after the level.
    static constexpr const char* kGameSceneName = "Game";

    // Configuration.
    /// Shown while the scenes load; destroyed once loading is done.
    platform::Ref<platform::SceneObject> loadingScreen;
    /// When false the level scene is not loaded here: it must be loaded already.
    bool loadLevelScene = false;
    /// The tutorial levels, played once each, in order.
    std::vector<SceneWrapper> tutorialLevelGroup;
    /// The regular levels, played in order and again from the first after the last.
    std::vector<SceneWrapper> levelGroup;

    template <class V> void Fields(V& v) {
        v("loadingScreen", loadingScreen);
        v("loadLevelScene", loadLevelScene);
        v("tutorialLevelGroup", tutorialLevelGroup);
        v("levelGroup", levelGroup);
    }

    /// Boot: the loading screen, the saved progress into Globals, the level chosen and loaded.
    void Start() override;
    /// While the level scene loads, its trikes are held from their first step on (the
    /// loader, made with the boot scene, steps before anything of the level). Holding
    /// stops once the level is loaded, before the game scene loads.
    void FixedUpdate() override;
    void Update() override;

    /// Unloads a stale game scene, loads the level (unless loadLevelScene is false), holds
    /// its trikes, loads the game scene, lets the trikes go and removes the loading screen.
    platform::Routine LoadLevel(std::string levelName);
    /// Loads a scene additively unless one of that name is loaded already; waits for the
    /// end of the frame that loaded it. A failure is left in LastLoadError().
    platform::Routine LoadScene(std::string sceneName);

    /// The level scene Start chose, or none when no level could be chosen.
    const std::optional<std::string>& ChosenLevel() const { return _chosenLevel; }
    /// Why the last LoadScene failed; empty when it succeeded.
    const std::string& LastLoadError() const { return _lastLoadError; }
    /// The game scene is loaded and the trikes are let go: the race can run.
    bool Done() const { return _done; }

    /// The level scene for `levelsPassed`, or none with the reason in `error`. Sets
    /// Globals.isTutorialLevel through `isTutorial`.
    std::optional<std::string> ChooseLevel(int levelsPassed, bool& isTutorial, std::string& error) const;

private:
    // The level scene, loaded; falls back to the first regular level once. False when no
    // level scene could be loaded (the errors are logged).
    platform::Routine LoadLevelScene(std::string levelName, bool& loaded);

    // Disables every trike of the loaded scenes and keeps it (once) to let go later.
    void HoldTrikes();

    SaveData _saveData;
    // Set from the start of the level scene's load until that load is over.
    bool _holdTrikes = false;
    std::vector<platform::Ref<TrikeVehicle>> _heldTrikes;
    std::optional<std::string> _chosenLevel;
    std::string _lastLoadError;
    bool _done = false;
};
