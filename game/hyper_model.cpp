/*
 * Gives model objects a fresh id and passes them to SaveMeEx for saving, loading and finding their
 * path.
 */
#include "game/hyper_model.h"

#include "game/save_me_ex.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace Kernel {

void HyperModel::GenerateIdButton() { Id = platform::Random::NewGuid(); }

void HyperModel::SaveToFile() {
    // Logged before the write, so the log names the path even if the write fails.
    platform::Log::Info("Saving scriptable object to " + SaveMeEx::GetSavePath(*this));
    SaveMeEx::SaveMe(*this);
}

void HyperModel::LoadFromFile() {
    platform::Log::Info("Loading scriptable object from " + SaveMeEx::GetSavePath(*this));
    SaveMeEx::LoadMe(*this);
}

void HyperModel::PrintPath() { platform::Log::Info("Object path: " + SaveMeEx::GetSavePath(*this)); }

}  // namespace Kernel
