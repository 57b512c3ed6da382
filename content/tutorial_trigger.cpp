/*
 * Turns a trigger contact into a tutorial event: the touched object's name is parsed for a number,
 * and only a name that yields one reaches the race controller.
 */
#include "content/tutorial_trigger.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

#include <fmt/format.h>

#include "game/main_controller.h"
#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/physics/collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

TRIKE_COMPONENT(TutorialTrigger);

std::optional<int> TutorialTrigger::ZoneNumber(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find(kZoneWord) == std::string::npos) return std::nullopt;
    // Scans back from the end, so only the last run of digits counts: "Tutorial 3 Zone 12" stops
    // at the space before 12 and gives 12.
    size_t start = name.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
    if (start == name.size()) return std::nullopt;
    int n = 0;
    const char* first = name.data() + start;
    const char* last = name.data() + name.size();
    // On overflow from_chars returns an error and leaves n at 0, so without this check "Tutorial
    // 99999999999" would pass for zone 0.
    if (std::from_chars(first, last, n).ec != std::errc()) {
        platform::Log::Warning(
            fmt::format("Tutorial zone {}: the number at the end of its name is too large", platform::Quoted(name)));
        return std::nullopt;
    }
    return n;
}

void TutorialTrigger::OnTriggerEnter(platform::Collider& other) {
    const std::optional<int> n = ZoneNumber(other.GetSceneObject().Name());
    if (!n) return;
    if (MainController* controller = MainController::Instance()) controller->HandleTutorialEvent(*n);
}
