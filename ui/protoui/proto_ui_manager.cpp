#include "ui/protoui/proto_ui_manager.h"

#include <stdexcept>

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace QuorvikProtoUI::Core {

ProtoUIManager& ProtoUIManager::Instance() {
    if (!_instance) _instance = platform::World::Current().FindObjectOfType<ProtoUIManager>();
    if (!_instance) throw std::runtime_error("You need to place 'ProtoUIManager' prefab into scene");
    return *_instance;
}

void ProtoUIManager::Awake() {
    _coinCounter = GetComponentInChildren<CoinCounter>(true);
    _levelProgress = GetComponentInChildren<LevelProgress>(true);
}

}  // namespace QuorvikProtoUI::Core

TRIKE_COMPONENT(QuorvikProtoUI::Core::ProtoUIManager);
