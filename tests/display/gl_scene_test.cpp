// The GL renderer drawing into a real window (run under Xvfb with Mesa's software
// rasteriser by the test command): a small scene of sky, a grey road, a red box lit by
// the sun, checked by the colours of known regions of the picture; back faces culled;
// blended surfaces, text and particles over the rest; a changed mesh uploaded again; a
// broken texture or shader file refused with its path while the rest is still drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/screenshot.h"
#include "platform/app/window.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/text_label.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "tests/support/test_world.h"

namespace platform {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

// Adds a face of a box: centre c, outward normal n, half sizes along u and v = u × n.
void AddFace(std::vector<Vector3>& vs, std::vector<int32_t>& tris, Vector3 c, Vector3 n, Vector3 u, float hu,
             float hv) {
    const Vector3 v = Vector3::Cross(u, n);
    const auto base = static_cast<int32_t>(vs.size());
    vs.push_back(c - u * hu - v * hv);
    vs.push_back(c - u * hu + v * hv);
    vs.push_back(c + u * hu + v * hv);
    vs.push_back(c + u * hu - v * hv);
    for (int32_t i : {0, 1, 2, 0, 2, 3}) tris.push_back(base + i);
}

std::shared_ptr<Mesh> Box(Vector3 size) {
    std::vector<Vector3> vs;
    std::vector<int32_t> tris;
    const Vector3 h = size * 0.5f;
    AddFace(vs, tris, {0, h.y, 0}, {0, 1, 0}, {1, 0, 0}, h.x, h.z);
    AddFace(vs, tris, {0, -h.y, 0}, {0, -1, 0}, {1, 0, 0}, h.x, h.z);
    AddFace(vs, tris, {h.x, 0, 0}, {1, 0, 0}, {0, 0, 1}, h.z, h.y);
    AddFace(vs, tris, {-h.x, 0, 0}, {-1, 0, 0}, {0, 0, 1}, h.z, h.y);
    AddFace(vs, tris, {0, 0, h.z}, {0, 0, 1}, {0, 1, 0}, h.y, h.x);
    AddFace(vs, tris, {0, 0, -h.z}, {0, 0, -1}, {0, 1, 0}, h.y, h.x);
    auto m = std::make_shared<Mesh>("Box");
    m->SetVertices(vs);
    m->SetTriangles(tris, 0);
    m->RecalculateNormals();
    return m;
}

// A flat road: one face up, size metres square.
std::shared_ptr<Mesh> Road(float size) {
    std::vector<Vector3> vs;
    std::vector<int32_t> tris;
    AddFace(vs, tris, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, size * 0.5f, size * 0.5f);
    auto m = std::make_shared<Mesh>("Road");
    m->SetVertices(vs);
    m->SetTriangles(tris, 0);
    m->RecalculateNormals();
    return m;
}

std::shared_ptr<Material> Colored(Color c, std::string texture = {}) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->texture = std::move(texture);
    return m;
}

struct GlScene {
    explicit GlScene(const std::string& assets = TRIKE_ASSET_DIR)
        : window(WindowOptions{.width = kWidth, .height = kHeight, .vsync = false}) {
        w.input.SetScreenSize(window.PixelWidth(), window.PixelHeight());
        auto backend = std::make_unique<GlBackend>(assets, kDefaultFontPath);
        gl = backend.get();
        System().SetBackend(std::move(backend));

        SceneObject& cam = w.Object("Main Camera");
        cam.SetTag(Camera::kMainCameraTag);
        camera = &cam.AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = kSky;
        cam.GetTransform().SetPosition({0, 3, -6});
        cam.GetTransform().SetEulerAngles({20, 0, 0});
        SceneObject& sun = w.Object("Sun");
        sun.AddComponent<Light>();
        sun.GetTransform().SetEulerAngles({50, 30, 0});
        // Neutral ambient light, so a grey surface stays grey.
        w.Object("Settings").AddComponent<RenderSettings>().ambientLight = Color(0.4f, 0.4f, 0.4f, 1);
    }

    RenderSystem& System() { return w.world.GetSystem<RenderSystem>(); }

    MeshRenderer& Add(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                      Vector3 at) {
        SceneObject& o = w.Object(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<MeshFilter>().mesh = std::move(mesh);
        auto& r = o.AddComponent<MeshRenderer>();
        r.materials = {std::move(material)};
        return r;
    }

    Image Draw() {
        window.Poll();
        w.Step();
        Image image;
        EXPECT_TRUE(System().Backend().ReadPixels(image));
        window.Swap();
        return image;
    }

    // Where a world point lands in the picture (rows from the top).
    std::pair<int, int> PixelOf(Vector3 world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), camera->PixelHeight() - 1 - static_cast<int>(s.y)};
    }

    static constexpr Color kSky = Color(0.2f, 0.4f, 0.8f, 1.0f);
    // The window first: the world's GL objects go before its context.
    Window window;
    trike_test::TestWorld w;
    GlBackend* gl = nullptr;
    Camera* camera = nullptr;
};

bool Near(Color32 a, Color c, int tolerance = 3) {
    const Color32 b(c);
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Show(Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

TEST(GlRenderer, DrawsSkyRoadAndALitBoxWhereTheCameraSeesThem) {
    GlScene s;
    s.Add("Road", Road(40), Colored(Color(0.5f, 0.5f, 0.5f, 1)), {0, 0, 0});
    s.Add("Box", Box({1, 1, 1}), Colored(Color(0.9f, 0.1f, 0.1f, 1)), {0, 0.5f, 0});
    const Image img = s.Draw();
    ASSERT_EQ(img.width, s.window.PixelWidth());
    if (const char* dir = std::getenv("TRIKE_SCREENSHOT_DIR")) WritePng(img, std::string(dir) + "/gl_scene.png");

    // The top rows look above the horizon: the sky colour exactly.
    const Color32 sky = img.At(img.width / 2, 2);
    EXPECT_TRUE(Near(sky, GlScene::kSky, 1)) << Show(sky);
    // The road in front of the camera, lit: grey, its channels equal.
    const auto [rx, ry] = s.PixelOf({0, 0, -2.5f});
    const Color32 road = img.At(rx, ry);
    EXPECT_NEAR(road.r, road.b, 2) << Show(road);
    EXPECT_GT(road.r, 60) << Show(road);
    // The box: red well above the other channels.
    const auto [bx, by] = s.PixelOf({0, 0.5f, -0.5f});
    const Color32 box = img.At(bx, by);
    EXPECT_GT(box.r, 2 * box.g + 20) << Show(box);
    // The sun lights the faces it reaches more than those it does not: top vs. front.
    const auto [tx, ty] = s.PixelOf({0, 1.0f, 0.1f});
    EXPECT_NE(img.At(tx, ty).r, box.r);
}

TEST(GlRenderer, BackFacesAreCulledSoAQuadSeenFromBehindIsNotDrawn) {
    GlScene s;
    // A road face seen from below: the camera under it looks up at its back.
    s.camera->GetTransform().SetPosition({0, -3, -6});
    s.camera->GetTransform().SetEulerAngles({-20, 0, 0});
    s.Add("Road", Road(40), Colored(Color(0.5f, 0.5f, 0.5f, 1)), {0, 0, 0});
    const Image img = s.Draw();
    const auto [x, y] = s.PixelOf({0, 0, 2});
    EXPECT_TRUE(Near(img.At(x, y), GlScene::kSky, 1)) << Show(img.At(x, y));
}

TEST(GlRenderer, ChangedMeshesAreUploadedAgainAndUnchangedOnesAreNot) {
    GlScene s;
    MeshRenderer& box = s.Add("Box", Box({1, 1, 1}), Colored(Color::White()), {0, 0.5f, 0});
    s.Draw();
    const int uploads = s.gl->UploadCount();
    s.Draw();
    EXPECT_EQ(s.gl->UploadCount(), uploads);
    // Grown to a wide wall: pixels to the side of the old box turn from sky to the box.
    auto wide = Box({6, 1, 1});
    box.GetComponent<MeshFilter>()->mesh->SetVertices(std::vector<Vector3>(wide->Vertices()));
    const Image img = s.Draw();
    EXPECT_EQ(s.gl->UploadCount(), uploads + 1);
    const auto [x, y] = s.PixelOf({2.5f, 0.5f, -0.5f});
    EXPECT_FALSE(Near(img.At(x, y), GlScene::kSky, 10)) << Show(img.At(x, y));
}

TEST(GlRenderer, ABrokenTextureIsRefusedWithItsPathAndTheRestIsStillDrawn) {
    GlScene s;
    s.Add("Road", Road(40), Colored(Color(0.5f, 0.5f, 0.5f, 1)), {0, 0, 0});
    s.Add("Box", Box({1, 1, 1}), Colored(Color::White(), "textures/no_such_texture.png"), {0, 0.5f, 0});
    const Image img = s.Draw();
    auto naming = [&] {
        int n = 0;
        for (const std::string& e : s.w.log.Messages(LogLevel::Error))
            if (e.find("textures/no_such_texture.png") != std::string::npos) ++n;
        return n;
    };
    EXPECT_EQ(naming(), 1) << ::testing::PrintToString(s.w.log.Messages(LogLevel::Error));
    const auto [bx, by] = s.PixelOf({0, 0.5f, -0.5f});
    const Color32 box = img.At(bx, by);
    EXPECT_GT(box.r, 2 * box.g + 20) << Show(box);  // magenta
    EXPECT_GT(box.b, 2 * box.g + 20) << Show(box);
    const auto [rx, ry] = s.PixelOf({0, 0, -2.5f});
    EXPECT_NEAR(img.At(rx, ry).r, img.At(rx, ry).g, 2);
    // Refused once, not every frame.
    s.Draw();
    EXPECT_EQ(naming(), 1);
}

TEST(GlRenderer, ABrokenShaderFileIsRefusedWithItsPathAndDrawingGoesOnInMagenta) {
    const auto dir = std::filesystem::temp_directory_path() / "trike_broken_shader";
    std::filesystem::create_directories(dir / "shaders");
    std::filesystem::copy_file(std::string(TRIKE_ASSET_DIR) + "/shaders/surface.vert", dir / "shaders/surface.vert",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "shaders/surface.frag") << "this is not GLSL\n";
    {
        GlScene s(dir.string());
        EXPECT_FALSE(s.gl->ShaderLoaded());
        const auto errors = s.w.log.Messages(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("surface.frag"), std::string::npos) << errors[0];
        s.Add("Box", Box({1, 1, 1}), Colored(Color::White()), {0, 0.5f, 0});
        const Image img = s.Draw();
        const auto [bx, by] = s.PixelOf({0, 0.5f, -0.5f});
        EXPECT_TRUE(Near(img.At(bx, by), Color::Magenta(), 1)) << Show(img.At(bx, by));
        EXPECT_TRUE(Near(img.At(img.width / 2, 2), GlScene::kSky, 1));
    }
    std::filesystem::remove_all(dir);
}

TEST(GlRenderer, TextAndParticlesAreDrawnOverTheScene) {
    GlScene s;
    s.camera->GetTransform().SetPosition({0, 0, -6});
    s.camera->GetTransform().SetEulerAngles({0, 0, 0});
    SceneObject& l = s.w.Object("Label");
    auto& label = l.AddComponent<TextLabel>();
    label.text = "x3";
    label.size = 2;
    label.color = Color::Yellow();
    l.GetTransform().SetPosition({0, 1.5f, 0});
    SceneObject& p = s.w.Object("Sparks");
    auto& ps = p.AddComponent<ParticleSystem>();
    ps.startColor = ps.endColor = Color(0, 1, 0, 1);
    ps.startSpeed = 0;
    ps.startSize = 1;
    p.GetTransform().SetPosition({0, -1.5f, 0});
    ps.Emit(1);
    const Image img = s.Draw();
    // Somewhere in the label's box a yellow pixel; the particle's centre green.
    bool yellow = false;
    for (int y = 0; y < img.height / 2; ++y)
        for (int x = 0; x < img.width; ++x)
            if (Near(img.At(x, y), Color::Yellow(), 40)) yellow = true;
    EXPECT_TRUE(yellow);
    const auto [px, py] = s.PixelOf({0, -1.5f, 0});
    const Color32 spark = img.At(px, py);
    EXPECT_GT(spark.g, spark.r + 60) << Show(spark);
}

}  // namespace
}  // namespace platform
