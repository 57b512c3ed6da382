#include "track_mesh/racetrack_mesh_template.h"

#include <vector>

#include "platform/scene/registry.h"

TRIKE_COMPONENT(RacetrackMeshTemplate);

platform::Matrix4x4 RacetrackMeshTemplate::GetTemplateFromSubtreeMatrix(const platform::Component& subtree) const {
    // The root's own position and rotation drop out exactly when only the local matrices
    // below it are multiplied; through its world matrix and that matrix's inverse they
    // would leave float noise that grows with the template's distance from the origin.
    const platform::Matrix4x4 scale = platform::Matrix4x4::Scale(GetTransform().LossyScale());
    if (&subtree.GetSceneObject() == &GetSceneObject()) return scale;
    return scale * SubtreeFromDescendantMatrix(*this, subtree);
}

platform::Matrix4x4 RacetrackMeshTemplate::GetTemplateFromDescendantMatrix(
    const platform::Component& subtree, const platform::Component& subtreeCopy,
    const platform::Component& descendant) const {
    const platform::Matrix4x4 ts = GetTemplateFromSubtreeMatrix(subtree);
    if (&descendant.GetSceneObject() == &subtreeCopy.GetSceneObject()) return ts;
    return ts * SubtreeFromDescendantMatrix(subtreeCopy, descendant);
}

platform::Matrix4x4 RacetrackMeshTemplate::SubtreeFromDescendantMatrix(const platform::Component& ancestor,
                                                                       const platform::Component& descendant) {
    const platform::Transform* top = &ancestor.GetTransform();
    std::vector<const platform::Transform*> chain;
    for (const platform::Transform* t = &descendant.GetTransform(); t && t != top; t = t->Parent()) chain.push_back(t);
    // Multiplied from the top down, as a transform's world matrix is built from its
    // parent's: the same objects give the same bits wherever the chain hangs.
    platform::Matrix4x4 m = platform::Matrix4x4::Identity();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const platform::Transform& t = **it;
        const platform::Matrix4x4 local =
            platform::Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
        m = it == chain.rbegin() ? local : m * local;
    }
    return m;
}

bool RacetrackMeshTemplate::IsActiveInTemplate(const platform::SceneObject& o) const {
    for (const platform::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        if (!t->GetSceneObject().ActiveSelf()) return false;
        if (&t->GetSceneObject() == &GetSceneObject()) return true;
    }
    return true;
}
