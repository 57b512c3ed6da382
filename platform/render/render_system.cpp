/*
 * Turns a world into a RenderFrame and hands it to a backend. A step simulates the particles,
 * builds the frame and draws it, in that order. Building gathers settings, sun and cameras,
 * refreshes the merged static meshes, then for each camera culls batches and single renderers and
 * sorts what remains into an opaque and a transparent list. The set of merged renderers links the
 * two passes: what a batch holds is skipped one by one, so the static refresh has to come before
 * the camera loop.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_source.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_label.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace platform {

namespace {

// Whether a world box lies wholly outside one plane of the clip volume of worldToClip
// (GL clip space: −w ≤ x, y, z ≤ w). A box that meets the volume, or that no single
// plane rejects, is kept: the test is conservative, never wrong the other way.
bool OutsideFrustum(const Matrix4x4& worldToClip, const Bounds& b) {
    const Vector3 lo = b.Min();
    const Vector3 hi = b.Max();
    Vector4 corners[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z.
        const Vector3 p((i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z);
        corners[i] = worldToClip * Vector4(p.x, p.y, p.z, 1.0f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = -1; side <= 1; side += 2) {
            bool allOut = true;
            for (const Vector4& c : corners) {
                const float v = axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
                // Compares against w instead of dividing by it, so corners behind the camera,
                // where w can be negative, are not mirrored into view. Corners with x from 3 to 5
                // and w = 2 all lie beyond the right plane, and the box is rejected; a single
                // corner with x = 1 would keep it.
                if (side < 0 ? v >= -c.w : v <= c.w) {
                    allOut = false;
                    break;
                }
            }
            if (allOut) return true;
        }
    }
    return false;
}

const Material* MaterialFor(const std::vector<std::shared_ptr<Material>>* materials, int subMesh) {
    if (materials == nullptr || materials->empty()) return nullptr;
    // Sub-meshes beyond the list reuse the last material: with two materials, sub-mesh 3 takes
    // index min(3, 1) = 1.
    const size_t i = std::min(static_cast<size_t>(subMesh), materials->size() - 1);
    return (*materials)[i].get();
}

// No material counts as opaque, so such meshes may be merged and go to the opaque list.
bool IsTransparent(const Material* m) { return m != nullptr && m->transparent; }

}  // namespace

/// One merged mesh of static renderers that share a material and a layer.
struct RenderSystem::StaticBatch {
    std::shared_ptr<Material> material;
    int layer = 0;
    Mesh mesh;
    Bounds bounds;
};

/// The batches, and what they were built from (renderer, mesh version, placement), so a
/// change among the static renderers rebuilds them.
struct RenderSystem::StaticCache {
    std::vector<uint64_t> signature;
    std::vector<StaticBatch> batches;
    /// Renderers merged into a batch (the others are drawn one by one).
    std::unordered_set<const MeshRenderer*> merged;
};

RenderSystem::RenderSystem() : _backend(std::make_unique<NullBackend>()), _static(std::make_unique<StaticCache>()) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // Keeps _backend non-null, which Step and Backend() rely on when they dereference it
    // unchecked.
    _backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

void RenderSystem::SetScreenSize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
}

void RenderSystem::Step(World& world, FramePhase, float dt) {
    // Simulates before the frame is built, so particle counts and bounds read there belong to this
    // step.
    for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>())
        if (ps->Enabled()) ps->Simulate(dt);
    _last = BuildFrame(world);
    _backend->Draw(_last, world);
}

// Rebuilds all batches when the signature differs from the stored one, otherwise returns at once.
// Each renderer passed in must have a MeshFilter with a mesh, because both are dereferenced
// unchecked; BuildFrame filters the list for that.
void RenderSystem::UpdateStaticBatches(World&, const std::vector<MeshRenderer*>& statics) {
    // The signature: each static opaque renderer with its mesh's identity and version and
    // its placement's version. Equal signatures mean equal batches.
    std::vector<uint64_t> signature;
    signature.reserve(statics.size() * 4);
    for (const MeshRenderer* r : statics) {
        const MeshFilter* f = r->GetComponent<MeshFilter>();
        signature.push_back(r->InstanceId());
        signature.push_back(reinterpret_cast<uintptr_t>(f->mesh.get()));
        signature.push_back(f->mesh->Version());
        signature.push_back(r->GetTransform().WorldVersion());
        signature.push_back(static_cast<uint64_t>(r->GetSceneObject().Layer()));
        // Only the material's identity counts: a batch holds the same shared object, so editing a
        // material in place needs no rebuild.
        for (const auto& m : r->materials) signature.push_back(reinterpret_cast<uintptr_t>(m.get()));
    }
    // A world that never had static renderers compares empty with empty, so nothing is built or
    // counted.
    if (signature == _static->signature) return;
    _static->signature = std::move(signature);
    _static->batches.clear();
    _static->merged.clear();
    ++_staticBuilds;

    // Parts per (material, layer), in first-seen order so the batches come out the same
    // every run.
    struct Group {
        std::shared_ptr<Material> material;
        int layer = 0;
        std::vector<CombineInstance> parts;
    };
    std::vector<Group> groups;
    for (const MeshRenderer* r : statics) {
        const std::shared_ptr<Mesh>& mesh = r->GetComponent<MeshFilter>()->mesh;
        const Matrix4x4 m = r->GetTransform().LocalToWorldMatrix();
        const int layer = r->GetSceneObject().Layer();
        for (int s = 0; s < mesh->SubMeshCount(); ++s) {
            std::shared_ptr<Material> material;
            if (!r->materials.empty())
                material = r->materials[std::min(static_cast<size_t>(s), r->materials.size() - 1)];
            // A linear search keeps groups in first-seen order; a map ordered by material pointer
            // would depend on addresses. A renderer with materials A and B followed by one with A
            // gives group A two parts and group B one.
            auto it = std::find_if(groups.begin(), groups.end(),
                                   [&](const Group& g) { return g.material == material && g.layer == layer; });
            if (it == groups.end()) {
                groups.push_back({material, layer, {}});
                // The push may reallocate the vector and invalidate the iterator, so it is taken
                // again.
                it = groups.end() - 1;
            }
            it->parts.push_back({mesh, s, m});
        }
        // Every sub-mesh of the renderer is in some group by now, so BuildFrame can skip the
        // renderer as a whole.
        _static->merged.insert(r);
    }
    for (Group& g : groups) {
        StaticBatch batch;
        batch.material = g.material;
        batch.layer = g.layer;
        // The parts carry their local-to-world matrices, so the merged mesh and its bounds are in
        // world space and the batch's draw item keeps an identity matrix.
        batch.mesh = CombineMeshes(g.parts, true);
        batch.mesh.name = "Static batch";
        batch.bounds = batch.mesh.GetBounds();
        _static->batches.push_back(std::move(batch));
    }
}

RenderFrame RenderSystem::BuildFrame(World& world) {
    RenderFrame frame;
    frame.width = _width;
    frame.height = _height;
    frame.index = ++_frames;
    // Copied rather than moved, because the overlay stays in force for later frames until it is
    // replaced.
    frame.overlay = _overlay;

    FrameEnvironment& env = frame.environment;
    // Without settings in the world the defaults of FrameEnvironment stand.
    if (const RenderSettings* s = RenderSettings::Current(world)) {
        env.ambient = s->ambientLight;
        env.sky = s->skyColor;
        env.fog = s->fog;
        env.fogColor = s->fogColor;
        env.fogStart = s->fogStartDistance;
        env.fogEnd = s->fogEndDistance;
    }
    // Without a sun, hasSun and blobShadows stay false, and every BlobShadow is left out below.
    if (const Light* sun = Light::Sun(world)) {
        env.hasSun = true;
        env.sunDirection = sun->GetTransform().Forward().Normalized();
        env.sunColor = sun->color * sun->intensity;
        // Intensity is meant for the colour channels, so alpha is set to 1 whatever the product
        // gave.
        env.sunColor.a = 1.0f;
        env.blobShadows = sun->shadows == LightShadows::Blob;
    }

    std::vector<Camera*> cameras;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->Enabled()) cameras.push_back(c);
    // Stable, so cameras of equal depth keep the order in which the world listed them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    const std::vector<Renderer*> renderers = world.FindObjectsOfType<Renderer>();

    // Static opaque mesh renderers go into the batches.
    std::vector<MeshRenderer*> statics;
    for (Renderer* r : renderers) {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (mr == nullptr || !mr->Enabled() || !mr->GetSceneObject().IsStatic()) continue;
        const MeshFilter* f = mr->GetComponent<MeshFilter>();
        // Establishes what UpdateStaticBatches requires of each renderer: a filter and a mesh,
        // here also one with vertices.
        if (f == nullptr || !f->mesh || f->mesh->VertexCount() == 0) continue;
        bool anyTransparent = false;
        // One transparent material keeps the whole renderer out, since merging takes all its
        // sub-meshes; its opaque ones are then drawn singly.
        for (const auto& m : mr->materials) anyTransparent = anyTransparent || IsTransparent(m.get());
        if (!anyTransparent) statics.push_back(mr);
    }
    UpdateStaticBatches(world, statics);

    std::unordered_map<const Material*, int> materialOrder;
    auto orderOf = [&](const Material* m) {
        // An already known material keeps its number and a new one gets the size before insertion:
        // A, B, A yields 0, 1, 0. The map outlives the camera loop, so numbers agree across views,
        // and nullptr is a key like any other.
        auto [it, added] = materialOrder.emplace(m, static_cast<int>(materialOrder.size()));
        return it->second;
    };

    for (const Camera* cam : cameras) {
        CameraView view;
        view.camera = cam;
        view.view = cam->WorldToCameraMatrix();
        view.projection = cam->ProjectionMatrix();
        const Transform& ct = cam->GetTransform();
        view.position = ct.Position();
        view.right = ct.Right();
        view.up = ct.Up();
        view.forward = ct.Forward();
        view.clearFlags = cam->clearFlags;
        view.clearColor = cam->clearFlags == CameraClearFlags::Skybox ? env.sky : cam->backgroundColor;
        const Matrix4x4 culling = cam->CullingMatrix();
        // Signed distance along the view axis, not straight-line distance: from the origin looking
        // along +z, a centre at (3, 0, 10) has depth 10, and one behind the camera is negative.
        auto depthOf = [&](const Bounds& b) { return Vector3::Dot(b.center - view.position, view.forward); };

        for (const StaticBatch& batch : _static->batches) {
            if (!cam->DrawsLayer(batch.layer) || OutsideFrustum(culling, batch.bounds)) continue;
            DrawItem item;
            item.kind = DrawKind::StaticBatch;
            // Points into the cache, so the item is valid only until a later call rebuilds the
            // batches.
            item.mesh = &batch.mesh;
            item.material = batch.material.get();
            item.viewDepth = depthOf(batch.bounds);
            item.materialOrder = orderOf(item.material);
            view.opaque.push_back(item);
        }

        for (Renderer* r : renderers) {
            if (!r->Enabled() || !cam->DrawsLayer(r->GetSceneObject().Layer())) continue;
            MeshDraw md;
            bool isMesh = false;
            if (auto* mr = dynamic_cast<const MeshRenderer*>(r)) {
                if (_static->merged.count(mr) != 0) continue;
                const MeshFilter* f = mr->GetComponent<MeshFilter>();
                if (f == nullptr || !f->mesh) continue;
                md.mesh = f->mesh.get();
                md.materials = &mr->materials;
                md.worldFromLocal = mr->GetTransform().LocalToWorldMatrix();
                isMesh = true;
            } else if (auto* source = dynamic_cast<const MeshSource*>(r)) {
                if (!source->GetMeshDraw(md) || md.mesh == nullptr) continue;
                isMesh = true;
            }
            // Tested only after the mesh is known to be non-null, and before any bounds work.
            if (isMesh && md.mesh->VertexCount() == 0) continue;
            const Bounds bounds = r->WorldBounds();
            if (OutsideFrustum(culling, bounds)) continue;
            const float depth = depthOf(bounds);

            if (isMesh) {
                for (int s = 0; s < md.mesh->SubMeshCount(); ++s) {
                    // Skipped before orderOf is called, so an empty sub-mesh gives its material no
                    // place in the order.
                    if (md.mesh->Triangles(s).empty()) continue;
                    DrawItem item;
                    item.kind = DrawKind::Mesh;
                    item.renderer = r;
                    item.mesh = md.mesh;
                    item.subMesh = s;
                    item.material = MaterialFor(md.materials, s);
                    item.worldFromLocal = md.worldFromLocal;
                    // All sub-meshes share the renderer's depth, so the stable sort leaves
                    // transparent ones in sub-mesh order.
                    item.viewDepth = depth;
                    item.materialOrder = orderOf(item.material);
                    (IsTransparent(item.material) ? view.transparent : view.opaque).push_back(item);
                }
                continue;
            }
            // Effects go to the transparent list, which is not sorted by materialOrder, so that
            // field keeps its default of 0.
            DrawItem item;
            item.renderer = r;
            item.worldFromLocal = r->GetTransform().LocalToWorldMatrix();
            item.viewDepth = depth;
            if (auto* ps = dynamic_cast<const ParticleSystem*>(r)) {
                if (ps->ParticleCount() == 0) continue;
                item.kind = DrawKind::Particles;
                item.material = ps->material.get();
            } else if (dynamic_cast<const SpriteRenderer*>(r) != nullptr) {
                item.kind = DrawKind::Sprite;
            } else if (auto* label = dynamic_cast<const TextLabel*>(r)) {
                if (label->text.empty()) continue;
                item.kind = DrawKind::Text;
            } else if (dynamic_cast<const BlobShadow*>(r) != nullptr) {
                if (!env.blobShadows) continue;
                item.kind = DrawKind::BlobShadow;
            } else {
                continue;  // a renderer with nothing to draw (BoundsRenderer)
            }
            view.transparent.push_back(item);
        }
        // Brings equal materials together so that they form one run. Being stable, it leaves a
        // batch ahead of single meshes of its material, as batches were added first.
        std::stable_sort(view.opaque.begin(), view.opaque.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.materialOrder < b.materialOrder; });
        // Blending needs the farther surface drawn first: depths 5, 12, 8 become 12, 8, 5.
        std::stable_sort(view.transparent.begin(), view.transparent.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
        frame.views.push_back(std::move(view));
    }
    return frame;
}

}  // namespace platform
