#include "track_mesh/racetrack_mesh_template.h"

#include "platform/scene/registry.h"
#include "track/racetrack_util.h"

TRIKE_COMPONENT(RacetrackMeshTemplate);

platform::Matrix4x4 RacetrackMeshTemplate::GetTemplateFromSubtreeMatrix(const platform::Component& subtree) const {
    return platform::Matrix4x4::Scale(GetTransform().LossyScale()) *
           RacetrackUtil::GetAncestorFromDescendentMatrix(*this, subtree);
}

bool RacetrackMeshTemplate::IsActiveInTemplate(const platform::SceneObject& o) const {
    for (const platform::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        if (!t->GetSceneObject().ActiveSelf()) return false;
        if (&t->GetSceneObject() == &GetSceneObject()) return true;
    }
    return true;
}
