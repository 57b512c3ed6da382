// What a frame draws, worked out headless with the null backend: culling mask, frustum
// and custom culling, disabled renderers and inactive objects, transparent order, batches
// by material, static batching, mesh sources, camera order and the environment.
#include <gtest/gtest.h>

#include "platform/fields/fields.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/light.h"
#include "platform/render/mesh_source.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_label.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "tests/platform/render/render_fixture.h"
#include "tests/support/test_world.h"

namespace platform {
namespace {

using render_test::MakeMaterial;
using render_test::Names;
using render_test::RenderScene;

TEST(RenderSystem, DrawsOnlyEnabledRenderersOnActiveObjectsInTheCullingMaskAndFrustum) {
    RenderScene s;
    Camera& cam = s.AddCamera();
    // Everything but layer 5 is drawn, so the quad on that layer is the one the mask removes.
    cam.cullingMask = LayerMask::Everything().Without(5);
    auto mat = MakeMaterial("Grey");
    s.AddQuad("Visible", {0, 0, 10}, mat);
    // Each quad from here on breaks one condition and otherwise matches Visible, so a check that
    // fails shows up as that quad's name in the list.
    s.AddQuad("Disabled", {0, 0, 10}, mat).SetEnabled(false);
    s.AddQuad("Inactive", {0, 0, 10}, mat).GetSceneObject().SetActive(false);
    s.AddQuad("Layer5", {0, 0, 10}, mat).GetSceneObject().SetLayer(5);
    s.AddQuad("Behind", {0, 0, -10}, mat);
    // Straight ahead, so the far plane alone can reject it.
    s.AddQuad("TooFar", {0, 0, 2000}, mat);
    // At depth 10 this lies 100 to the side, about 84 degrees off the view direction, well outside
    // the frustum.
    s.AddQuad("Left", {-100, 0, 10}, mat);

    const RenderFrame& f = s.Frame();
    // Stops the test here if the count is wrong, since the next lines index the first view.
    ASSERT_EQ(f.views.size(), 1u);
    EXPECT_EQ(Names(f.views[0].opaque), "Visible");
    EXPECT_TRUE(f.views[0].transparent.empty());

    // A disabled camera draws nothing; with none enabled the frame has no views.
    cam.SetEnabled(false);
    EXPECT_TRUE(s.Frame().views.empty());
}

TEST(RenderSystem, CustomCullingMatrixChangesWhatIsDrawnNotWhere) {
    RenderScene s;
    Camera& cam = s.AddCamera();
    auto mat = MakeMaterial("Grey");
    s.AddQuad("Ahead", {0, 0, 10}, mat);
    s.AddQuad("Behind", {0, 0, -10}, mat);

    // Cull as if the camera stood at z = -20: both quads are in front of that.
    Matrix4x4 shifted = cam.ProjectionMatrix() * Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Translate({0, 0, 20});
    // The product applies from right to left: shift by 20, flip z for a projection that looks
    // along −z, then project. Behind goes from z = −10 to 10 and then −10, and Ahead from 10 to 30
    // and then −30, so both end up in front.
    cam.SetCullingMatrix(shifted);
    const RenderFrame& f = s.Frame();
    EXPECT_EQ(Names(f.views[0].opaque), "Ahead,Behind");
    // The override affects culling alone. The view matrix used for drawing remains the camera's
    // own, so Ahead keeps its place on screen.
    EXPECT_EQ(f.views[0].view, cam.WorldToCameraMatrix());

    // The culling matrix stays in force until it is reset; afterwards the camera's own frustum
    // drops Behind again.
    cam.ResetCullingMatrix();
    EXPECT_EQ(Names(s.Frame().views[0].opaque), "Ahead");
}

TEST(RenderSystem, TransparentSurfacesComeAfterOpaqueFarthestFirst) {
    RenderScene s;
    s.AddCamera();
    auto glass = MakeMaterial("Glass", true);
    s.AddQuad("Near", {0, 0, 5}, glass);
    s.AddQuad("Far", {0, 0, 50}, glass);
    s.AddQuad("Middle", {0, 0, 20}, glass);
    // An opaque material puts this quad in the other list, whatever its distance.
    s.AddQuad("Solid", {0, 0, 30}, MakeMaterial("Solid"));
    // The sprite is given no material, yet it is sorted among the transparent quads: 50, 40, 20,
    // 5.
    auto& sprite = s.w.Object("Sprite").AddComponent<SpriteRenderer>();
    sprite.GetTransform().SetPosition({0, 0, 40});

    // A reference into the last frame, so it is read before the next step; the check after the
    // camera move fetches its frame anew.
    const CameraView& v = s.Frame().views[0];
    EXPECT_EQ(Names(v.opaque), "Solid");
    EXPECT_EQ(Names(v.transparent), "Far,Sprite,Middle,Near");

    // Moving the camera past the middle reverses what is near and far.
    s.w.world.FindWithTag(Camera::kMainCameraTag)->GetTransform().SetPosition({0, 0, 100});
    // From z = 100 looking back along −z the distances are 95, 80, 60 and 50. The quads now show
    // their backs but are still listed.
    s.w.world.FindWithTag(Camera::kMainCameraTag)->GetTransform().SetEulerAngles({0, 180, 0});
    EXPECT_EQ(Names(s.Frame().views[0].transparent), "Near,Middle,Sprite,Far");
}

TEST(RenderSystem, OpaqueSurfacesAreGroupedByMaterialIntoBatches) {
    RenderScene s;
    s.AddCamera();
    auto red = MakeMaterial("Red");
    auto blue = MakeMaterial("Blue");
    s.AddQuad("R1", {0, 0, 10}, red);
    s.AddQuad("B1", {1, 0, 10}, blue);
    s.AddQuad("R2", {2, 0, 10}, red);
    s.AddQuad("B2", {3, 0, 10}, blue);
    // A copy of a material is another material.
    s.AddQuad("R3", {-1, 0, 10}, std::make_shared<Material>(*red));

    const RenderFrame& f = s.Frame();
    // Groups stand in the order in which their material first appears, and quads keep their order
    // within a group. R1 brings R2 forward past B1.
    EXPECT_EQ(Names(f.views[0].opaque), "R1,R2,B1,B2,R3");
    // Red, blue and the copy make three. Materials are told apart by object and not by value, so
    // equal settings do not share a batch.
    EXPECT_EQ(f.BatchCount(), 3);
    // The cast to a reference throws if another backend is in use, so the counters below surely
    // come from the null backend.
    auto& backend = dynamic_cast<NullBackend&>(s.System().Backend());
    EXPECT_EQ(backend.Frames(), 1u);
    EXPECT_EQ(backend.Items(), 5u);
    EXPECT_EQ(backend.Batches(), 3u);
}

TEST(RenderSystem, StaticRenderersAreMergedPerMaterialAndRebuiltOnlyWhenOneChanges) {
    RenderScene s;
    s.AddCamera();
    auto road = MakeMaterial("Road");
    auto wall = MakeMaterial("Wall");
    MeshRenderer& a = s.AddQuad("A", {0, 0, 10}, road);
    MeshRenderer& b = s.AddQuad("B", {2, 0, 10}, road);
    s.AddQuad("C", {-2, 0, 10}, wall);
    s.AddQuad("Moving", {0, 1, 10}, road);
    // Moving is left out on purpose: it shares the road material but must stay an item of its own.
    for (MeshRenderer* r : {&a, &b}) r->GetSceneObject().SetStatic(true);
    // No reference to C was kept, so it is looked up by its path in the scene.
    s.w.world.FindByPath(*s.w.world.ActiveScene(), "C")->SetStatic(true);

    const CameraView& v = s.Frame().views[0];
    ASSERT_EQ(v.opaque.size(), 3u);
    EXPECT_EQ(v.opaque[0].kind, DrawKind::StaticBatch);
    // Two quads of 4 vertices each, merged into one mesh.
    EXPECT_EQ(v.opaque[0].mesh->VertexCount(), 8);  // A and B
    EXPECT_EQ(v.opaque[0].material, road.get());
    // A merged item has no single renderer, hence the name "batch". Moving follows the road batch
    // because items are grouped by material, and C becomes a batch although it is alone.
    EXPECT_EQ(Names(v.opaque), "batch,Moving,batch");
    EXPECT_EQ(v.opaque[2].material, wall.get());
    // Two merged meshes came out of this frame but the counter reads 1: it counts rebuilds, not
    // meshes.
    EXPECT_EQ(s.System().StaticBatchBuilds(), 1);

    // Nothing changed since the last frame, so the merged meshes are reused.
    s.Frame();
    EXPECT_EQ(s.System().StaticBatchBuilds(), 1);
    // Moving a static object or changing its mesh rebuilds; disabling drops it from the batch.
    b.GetTransform().SetPosition({3, 0, 10});
    // The vertices are merged in their placed positions, so a moved part makes the old mesh wrong.
    s.Frame();
    EXPECT_EQ(s.System().StaticBatchBuilds(), 2);
    b.SetEnabled(false);
    // Only A is left in the road batch, with its 4 vertices, and dropping B costs one more
    // rebuild.
    EXPECT_EQ(s.Frame().views[0].opaque[0].mesh->VertexCount(), 4);
    EXPECT_EQ(s.System().StaticBatchBuilds(), 3);
}

TEST(RenderSystem, StaticBatchesKeepTheirLayerForTheCullingMask) {
    RenderScene s;
    Camera& cam = s.AddCamera();
    auto road = MakeMaterial("Road");
    MeshRenderer& a = s.AddQuad("A", {0, 0, 10}, road);
    MeshRenderer& b = s.AddQuad("B", {1, 0, 10}, road);
    a.GetSceneObject().SetStatic(true);
    b.GetSceneObject().SetStatic(true);
    // Same material as A and also static, so the layer is all that can keep the two apart.
    b.GetSceneObject().SetLayer(3);
    cam.cullingMask = LayerMask::Of(3);
    const CameraView& v = s.Frame().views[0];
    ASSERT_EQ(v.opaque.size(), 1u);
    // A batch across both layers would hold 8 vertices and draw A against the camera's mask.
    EXPECT_EQ(v.opaque[0].mesh->VertexCount(), 4);
}

// A renderer that builds its own mesh, as skid marks do.
class DynamicStrip : public Renderer, public MeshSource {
public:
    // Starts without geometry, which is the state the test checks first.
    Mesh mesh{"Strip"};
    // A transparent material, so the strip is expected in the transparent list.
    std::vector<std::shared_ptr<Material>> materials{render_test::MakeMaterial("Marks", true)};

    // Hands out pointers to its own members, so the component must outlive the use of the draw
    // data. It returns true even while the mesh is empty; leaving out an empty mesh is up to the
    // render system.
    bool GetMeshDraw(MeshDraw& out) const override {
        out.mesh = &mesh;
        out.materials = &materials;
        return true;
    }
    // Fixed in front of the camera, so frustum culling cannot be why the strip is missing at
    // first.
    Bounds WorldBounds() const override { return Bounds({0, 0, 10}, {1, 1, 1}); }
};

TEST(RenderSystem, DrawsRenderersThatAreMeshSourcesOnceTheyHaveGeometry) {
    RenderScene s;
    s.AddCamera();
    auto& strip = s.w.Object("Strip").AddComponent<DynamicStrip>();
    EXPECT_TRUE(s.Frame().views[0].transparent.empty());

    strip.mesh.SetVertices({{0, 0, 10}, {0, 1, 10}, {1, 1, 10}});
    strip.mesh.SetTriangles({0, 1, 2}, 0);
    const CameraView& v = s.Frame().views[0];
    ASSERT_EQ(v.transparent.size(), 1u);
    // The very same mesh object is drawn, not a copy, so later changes to the strip need no
    // hand-over.
    EXPECT_EQ(v.transparent[0].mesh, &strip.mesh);
    EXPECT_EQ(v.transparent[0].material, strip.materials[0].get());
}

TEST(RenderSystem, SubMeshesPastTheMaterialListUseTheLastMaterial) {
    RenderScene s;
    s.AddCamera();
    auto road = MakeMaterial("Road");
    MeshRenderer& r = s.AddQuad("Road", {0, 0, 10}, road);
    auto mesh = std::make_shared<Mesh>(*r.GetComponent<MeshFilter>()->mesh);
    // Splits the quad in two: sub-mesh 0 keeps the first triangle and sub-mesh 1 takes the second.
    mesh->SetTriangles({0, 1, 2}, 0);
    mesh->SetTriangles({0, 2, 3}, 1);
    mesh->SetTriangles({}, 2);
    r.GetComponent<MeshFilter>()->mesh = mesh;
    const CameraView& v = s.Frame().views[0];
    ASSERT_EQ(v.opaque.size(), 2u);  // the empty sub-mesh draws nothing
    EXPECT_EQ(v.opaque[1].subMesh, 1);
    // The list holds one material, so index 1 falls back to the last entry.
    EXPECT_EQ(v.opaque[1].material, road.get());

    r.materials.clear();
    // With no materials at all there is no last one to use. The geometry is still listed, with a
    // null material, so code that reads draw items has to expect null.
    EXPECT_EQ(s.Frame().views[0].opaque[0].material, nullptr);
}

TEST(RenderSystem, CamerasDrawInDepthOrderAndSkyboxCamerasClearToTheSky) {
    RenderScene s;
    // Created before the main camera but given the greater depth, so creation order would yield
    // the wrong result.
    Camera& top = s.AddCamera("Overlay", false);
    top.depth = 5;
    top.clearFlags = CameraClearFlags::Depth;
    Camera& main = s.AddCamera();
    main.depth = -1;
    auto& settings = s.w.Object("Settings").AddComponent<RenderSettings>();
    settings.skyColor = Color(0.1f, 0.2f, 0.3f, 1);
    settings.fog = true;
    settings.fogStartDistance = 10;
    settings.fogEndDistance = 20;

    const RenderFrame& f = s.Frame();
    ASSERT_EQ(f.views.size(), 2u);
    EXPECT_EQ(f.views[0].camera, &main);
    // The main camera keeps its default clear flags and still takes its clear colour from the
    // settings.
    EXPECT_EQ(f.views[0].clearColor, settings.skyColor);
    EXPECT_EQ(f.views[1].camera, &top);
    EXPECT_TRUE(f.environment.fog);
    EXPECT_EQ(f.environment.fogEnd, 20.0f);
    // No light exists in this scene, and the frame says so rather than making one up.
    EXPECT_FALSE(f.environment.hasSun);
}

TEST(RenderSystem, TheSunIsTheFirstEnabledLightAndBlobShadowsFollowItsShadowSetting) {
    RenderScene s;
    s.AddCamera();
    auto& off = s.w.Object("Off").AddComponent<Light>();
    // Created first, so it would be taken as the sun if disabled lights were not skipped.
    off.SetEnabled(false);
    auto& sun = s.w.Object("Sun").AddComponent<Light>();
    sun.intensity = 0.5f;
    sun.color = Color(1, 0.8f, 0.6f, 1);
    sun.GetTransform().SetEulerAngles({90, 0, 0});  // straight down
    auto& blob = s.w.Object("Blob").AddComponent<BlobShadow>();
    blob.GetTransform().SetPosition({0, 0, 10});

    const RenderFrame& f = s.Frame();
    EXPECT_TRUE(f.environment.hasSun);
    // Turning 90 degrees about x swings the light's forward axis from +z to −y.
    EXPECT_NEAR(f.environment.sunDirection.y, -1.0f, 1e-5f);
    // The intensity is already multiplied into the colour: 0.8 × 0.5 = 0.4.
    EXPECT_NEAR(f.environment.sunColor.g, 0.4f, 1e-6f);
    EXPECT_EQ(Names(f.views[0].transparent), "Blob");

    // The blob itself is unchanged; turning off the sun's shadows is enough to take it out of the
    // frame.
    sun.shadows = LightShadows::None;
    EXPECT_TRUE(s.Frame().views[0].transparent.empty());
}

TEST(RenderSystem, TextLabelsAndParticlesAreListedOnlyWithSomethingToShow) {
    RenderScene s;
    s.AddCamera();
    auto& label = s.w.Object("Label").AddComponent<TextLabel>();
    label.GetTransform().SetPosition({0, 0, 10});
    auto& ps = s.w.Object("Sparks").AddComponent<ParticleSystem>();
    ps.GetTransform().SetPosition({0, 0, 12});
    ps.playOnAwake = false;
    // Both objects are in view, so the list is empty because there is no text and no particle.
    EXPECT_TRUE(s.Frame().views[0].transparent.empty());

    label.text = "x3";
    ps.Emit(4);
    const CameraView& v = s.Frame().views[0];
    // Farthest first holds across kinds of item as well: the particles at z = 12 come before the
    // label at z = 10.
    EXPECT_EQ(Names(v.transparent), "Sparks,Label");
    EXPECT_EQ(v.transparent[0].kind, DrawKind::Particles);
    EXPECT_EQ(v.transparent[1].kind, DrawKind::Text);
}

TEST(RenderSystem, ScreenSizeFollowsTheInputSource) {
    RenderScene s;
    Camera& cam = s.AddCamera();
    // The size is available before the first step and comes from the test world's input.
    EXPECT_EQ(cam.PixelWidth(), 540);
    EXPECT_EQ(cam.PixelHeight(), 960);
    s.w.input.SetScreenSize(800, 600);
    s.w.Step();
    EXPECT_EQ(cam.PixelWidth(), 800);
    // The frame records the screen size too, and it must agree with the camera's.
    EXPECT_EQ(s.System().LastFrame().height, 600);
}

// Reads a component's fields from JSON as a scene file would.
template <class T> void ReadInto(T& c, const char* json) {
    FieldReadContext ctx;
    const Json parsed = Json::parse(json);
    FieldReader reader(parsed, ctx);
    // The component's own Fields method drives the read, so neither a loader nor an object entry
    // is needed.
    c.Fields(reader);
}

TEST(RenderComponents, AreRegisteredAndSceneFilesSetTheirFields) {
    for (const char* name :
         {"Camera", "Light", "RenderSettings", "ParticleSystem", "SpriteRenderer", "TextLabel", "BlobShadow"})
        EXPECT_NE(ComponentRegistry::Instance().Find(name), nullptr) << name;
    RenderScene s;
    auto& cam = s.AddCamera();
    ReadInto(cam, R"({"fieldOfView": 40, "clearFlags": "SolidColor", "cullingMask": [0, 9],
                      "backgroundColor": [1, 0, 0, 1]})");
    EXPECT_EQ(cam.fieldOfView, 40.0f);
    EXPECT_EQ(cam.clearFlags, CameraClearFlags::SolidColor);
    // A list names layers by number: [0, 9] sets bits 0 and 9, which is 1 + 512 = 513.
    EXPECT_EQ(cam.cullingMask.bits, (1u << 0) | (1u << 9));
    // A plain number is taken as the bits themselves, and −1 has all of them set.
    ReadInto(cam, R"({"cullingMask": -1})");
    EXPECT_EQ(cam.cullingMask, LayerMask::Everything());
    // Layer 32 is one past bit 31, 4294967296 is 2 to the power 32 and needs a 33rd bit, and the
    // last two are a word in place of a mask and an unknown flag name.
    for (const char* bad : {R"({"cullingMask": [32]})", R"({"cullingMask": 4294967296})", R"({"cullingMask": "all"})",
                            R"({"clearFlags": "Sky"})"})
        EXPECT_THROW(ReadInto(cam, bad), FieldError) << bad;
}

// A scene file holds the sun with its fields and writes it back the same: no field of a
// render component may take the component entry's own keys ("type", "enabled").
TEST(RenderComponents, SunAndSettingsRoundTripThroughASceneFile) {
    trike_test::TestWorld w;
    SceneFileLoader loader(w.world);
    const Json file = Json::parse(R"({"objects": [{"name": "Sun", "components": [
        {"type": "Light", "lightType": "Directional", "intensity": 0.75, "shadows": "None"},
        {"type": "RenderSettings", "fog": true, "fogEndDistance": 300}]}]})");
    // Loading takes two steps: Prepare works from the JSON, and Commit takes its result and gives
    // the scene.
    Scene& scene = loader.Commit(loader.Prepare(file, "sun.json"));
    // Finding the sun through the world shows that the light was really added and enabled, not
    // merely parsed.
    const Light* sun = Light::Sun(w.world);
    ASSERT_NE(sun, nullptr);
    // 0.75 has an exact float form, so plain equality is fine here.
    EXPECT_EQ(sun->intensity, 0.75f);
    EXPECT_EQ(sun->shadows, LightShadows::None);
    const Json written = SceneToJson(scene);
    const Json& comps = written["objects"][0]["components"];
    // Checked before the entries are indexed; it also shows that saving adds no component entry.
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps[0]["type"], "Light");
    // Had the light stored its kind under "type", it would have clashed with the component's name,
    // and the file could not be loaded again.
    EXPECT_EQ(comps[0]["lightType"], "Directional");
    EXPECT_EQ(comps[1]["type"], "RenderSettings");
}

}  // namespace
}  // namespace platform
