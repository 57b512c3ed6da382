/*
 * Draws a RenderFrame with OpenGL, into the window or into an offscreen framebuffer, and reads the
 * picture back. The constructor builds the shader program, the built-in textures, the glyph atlas
 * and the shared quad buffer, so a GL context must be current from then until the destructor has
 * run. Draw sets the frame's uniforms, then for each camera view clears, draws opaque meshes and
 * blended items, and ends with the overlay. Meshes live in cached GPU buffers; sprites, particles,
 * text, blobs and overlays gather in one quad list that FlushQuads draws and empties.
 */
#include "platform/render/gl/gl_backend.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb_image.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_label.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace platform {

namespace {

// GL takes offsets into the bound buffer as pointers.
inline const void* BufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

// The version line put in front of every shader body: GLSL 3.30 core here; a browser
// build puts "#version 300 es" instead.
constexpr const char* kShaderHeader = "#version 330 core\n";

// Files larger than this are not shaders or textures of ours.
constexpr std::uintmax_t kMaxAssetBytes = 64u * 1024u * 1024u;

// The stand-in shader: everything magenta, so a broken shader file is plain to see.
constexpr const char* kFallbackVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform mat4 uModel;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";
// GLSL ES demands a default float precision in fragment shaders; desktop GLSL accepts the line and
// ignores it, so the same body serves both headers.
constexpr const char* kFallbackFragment = R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// Glyph atlas: printable ASCII baked at this pixel height into a square of this side.
constexpr float kGlyphPixelHeight = 48.0f;
constexpr int kAtlasSide = 512;
constexpr int kFirstGlyph = 32;
// Codes 32 (space) to 126 ('~'): 32 + 95 − 1 = 126.
constexpr int kGlyphCount = 95;

// Side of the soft round texture of particles and blob shadows, pixels.
constexpr int kSoftDiscSide = 64;

// Attribute locations, as in surface.vert.
constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
constexpr GLuint kUV = 2;
constexpr GLuint kColor = 3;

/// One vertex of the quads built on the CPU: position, normal, uv, colour.
struct QuadVertex {
    // Twelve floats, 48 bytes a vertex. Upload packs mesh vertices into the same layout, so
    // SetAttributes serves both meshes and quads; a field added here needs an attribute there and
    // a value in each place that fills a QuadVertex.
    float p[3];
    float n[3];
    float uv[2];
    float c[4];
};

// Reads a whole small text file; false with a reason when it cannot.
bool ReadTextFile(const std::string& path, std::string& out, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = "it is not a regular file";
        return false;
    }
    // On an error file_size returns the largest uintmax_t, so a file whose size cannot be found is
    // refused here as well.
    if (std::filesystem::file_size(path, ec) > kMaxAssetBytes) {
        why = "it is too large";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in && !in.eof()) {
        why = "it cannot be read";
        return false;
    }
    out = ss.str();
    return true;
}

// Whether a path from a scene file stays inside the asset directory: relative, and no
// ".." part.
bool IsAssetRelative(const std::string& path) {
    const std::filesystem::path p(path);
    // The tests overlap but none is redundant: on Windows "C:x.png" is not absolute yet has a root
    // name, and "/x.png" has a root directory without being absolute.
    if (path.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole parts are compared as written: "a/../b.png" is refused although it would end up inside
    // again, while "a..b.png" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// Returns a shader name that the caller owns, or 0 with the driver's message in log. The body must
// not carry a #version line of its own, because the header already puts one first, where GLSL
// requires it.
GLuint Compile(GLenum kind, const std::string& body, std::string& log) {
    const std::string source = std::string(kShaderHeader) + body;
    const GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Longer messages are cut at 1023 characters; GL always ends the text with a zero.
        char buffer[1024] = {};
        glGetShaderInfoLog(s, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Takes over both shaders, whether or not linking succeeds: the caller must not use or delete them
// afterwards. Returns the program, or 0 with the driver's message in log.
GLuint Link(GLuint vs, GLuint fs, std::string& log) {
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it when the program it is attached to is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char buffer[1024] = {};
        glGetProgramInfoLog(p, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Our matrices are m[row][col]; GL takes column-major arrays.
void ColumnMajor(const Matrix4x4& m, float out[16]) {
    // The translation, m[0][3] to m[2][3], lands in out[12] to out[14].
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c * 4 + r] = m.m[r][c];
}

// Makes a texture from tightly packed rows, the first of which GL takes as t = 0. GL_RED means one
// byte per pixel (the glyph atlas); any other format is stored as RGBA8. The new texture stays
// bound to the active unit, so callers bind their own before drawing.
GLuint MakeTexture(int w, int h, GLenum format, const unsigned char* pixels, bool smooth) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // GL otherwise expects rows to start at multiples of four bytes, which one-byte pixels need
    // not meet.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // A mipmap filter needs the full chain made below. The unsmoothed textures have only level 0
    // and would count as incomplete with it, hence GL_NEAREST for them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

}  // namespace

// Holds the GL names the backend creates. It has no destructor that frees them; ~GlBackend does
// so, so a new kind of GL object kept here needs its deletion added there.
struct GlBackend::State {
    /// A mesh on the GPU: one vertex buffer, one index buffer holding every sub-mesh.
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ebo = 0;
        // What was uploaded last: Upload compares version, vertexData and vertexCount with the
        // mesh and sends it again when one of them differs.
        uint64_t version = 0;
        const void* vertexData = nullptr;
        int vertexCount = 0;
        bool hasNormals = false;
        /// Offset (in indices) and count of each sub-mesh.
        std::vector<std::pair<size_t, size_t>> subMeshes;
        // Value of State::frame when the mesh was last drawn; EvictUnused goes by it.
        uint64_t lastUsed = 0;
    };

    std::string assetDirectory;
    GLuint program = 0;
    bool shaderLoaded = false;
    // Locations by name, filled by U. They belong to one program, so whoever replaces program must
    // clear this map too.
    std::unordered_map<std::string, GLint> uniforms;
    // Keyed by the mesh's address, without owning the mesh. Eviction and the destructor touch only
    // the GPU side, so a key may outlive its mesh.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    int uploads = 0;
    // By path as the scene names it. Refused paths are kept too, mapped to magenta, so each is
    // tried and logged once.
    std::unordered_map<std::string, GLuint> textures;
    GLuint white = 0;
    GLuint magenta = 0;
    GLuint softDisc = 0;
    GLuint atlas = 0;
    std::vector<stbtt_bakedchar> glyphs = std::vector<stbtt_bakedchar>(kGlyphCount);
    bool fontLoaded = false;
    GLuint quadVao = 0;
    GLuint quadVbo = 0;
    // Vertices waiting for FlushQuads, six to a quad. Whoever adds some must flush before another
    // texture or tint is wanted, since one flush draws them all alike.
    std::vector<QuadVertex> quads;
    // The GL texture of each run-time picture and the picture version it holds.
    std::unordered_map<const OverlayPixels*, std::pair<GLuint, uint64_t>> pixelTextures;
    // Counts calls of Draw, so the first frame is 1; it serves as the clock for lastUsed.
    uint64_t frame = 0;
    /// The material whose state is set now (valid while materialBound).
    const Material* boundMaterial = nullptr;
    bool materialBound = false;
    int width = 0;
    int height = 0;
    /// Whether the last frame was drawn (an offscreen target can be refused by the driver).
    bool drawn = false;
    GlTarget target = GlTarget::Window;
    /// The offscreen framebuffer and its renderbuffers, made on the first frame and again
    /// when the frame's size changes (pixels).
    GLuint framebuffer = 0;
    GLuint colourBuffer = 0;
    GLuint depthBuffer = 0;
    int framebufferWidth = 0;
    int framebufferHeight = 0;

    void DeleteFramebuffer() {
        if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
        if (colourBuffer != 0) glDeleteRenderbuffers(1, &colourBuffer);
        if (depthBuffer != 0) glDeleteRenderbuffers(1, &depthBuffer);
        // The names go back to 0 because BindTarget reads 0 as "no framebuffer", and the sizes
        // because the next request should then rebuild.
        framebuffer = colourBuffer = depthBuffer = 0;
        framebufferWidth = framebufferHeight = 0;
    }

    // Binds the framebuffer this frame draws into, making the offscreen one at the frame's
    // size first. False when the driver cannot make it complete (logged once per size).
    bool BindTarget(int w, int h) {
        if (target == GlTarget::Window) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return true;
        }
        // A new size means new storage, so all three objects are made again. An unchanged size
        // falls through to the check for 0 further down, whether the last attempt worked or not.
        if (framebufferWidth != w || framebufferHeight != h) {
            DeleteFramebuffer();
            glGenFramebuffers(1, &framebuffer);
            glGenRenderbuffers(1, &colourBuffer);
            glGenRenderbuffers(1, &depthBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
            framebufferWidth = w;
            framebufferHeight = h;
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::Error(fmt::format("cannot draw offscreen: the driver refuses a {}x{} framebuffer", w, h));
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                // The size is kept, so that the next frame of this size does not try again.
                DeleteFramebuffer();
                // Set after DeleteFramebuffer, which has just zeroed them.
                framebufferWidth = w;
                framebufferHeight = h;
                return false;
            }
        }
        // Reached with 0 after a refusal at this same size, and also for a 0x0 frame, which
        // matches the initial sizes and so never asks the driver.
        if (framebuffer == 0) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return true;
    }

    // Looks a uniform up once and remembers it. A name the program does not use yields −1, which
    // is remembered as well; GL ignores a glUniform call with location −1, so the fallback shader
    // can run with the full set of calls although it declares only two of the uniforms.
    GLint U(const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        const GLint loc = glGetUniformLocation(program, name);
        uniforms.emplace(name, loc);
        return loc;
    }

    // Goes through reading, compiling and linking, and stops at the first step that fails, keeping
    // its path and reason for the one message below. It must run before the first U, which asks
    // the finished program.
    void LoadShader() {
        const std::string vertexPath = assetDirectory + "/shaders/surface.vert";
        const std::string fragmentPath = assetDirectory + "/shaders/surface.frag";
        std::string vs;
        std::string fs;
        std::string why;
        std::string failedPath;
        if (!ReadTextFile(vertexPath, vs, why)) failedPath = vertexPath;
        else if (!ReadTextFile(fragmentPath, fs, why)) failedPath = fragmentPath;
        if (failedPath.empty()) {
            std::string log;
            const GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
            if (v == 0) {
                failedPath = vertexPath;
                why = log;
            } else {
                const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, log);
                if (f == 0) {
                    // Link has not been reached, so the vertex shader is still ours to delete.
                    glDeleteShader(v);
                    failedPath = fragmentPath;
                    why = log;
                } else {
                    program = Link(v, f, log);
                    if (program == 0) {
                        // A link error concerns both files; the message names the vertex shader's.
                        failedPath = vertexPath;
                        why = log;
                    }
                }
            }
        }
        shaderLoaded = program != 0;
        if (!shaderLoaded) {
            Log::Error(
                fmt::format("shader {} refused: {}; drawing in magenta", Quoted(failedPath, kShownPathMaxChars), why));
            std::string log;
            // Link takes over both fallback shaders. shaderLoaded stays false, which is how
            // ShaderLoaded tells callers that the picture is the magenta one.
            program = Link(Compile(GL_VERTEX_SHADER, kFallbackVertex, log),
                           Compile(GL_FRAGMENT_SHADER, kFallbackFragment, log), log);
        }
    }

    // Bakes the glyphs into a one-channel atlas and their metrics into glyphs. Until it succeeds
    // fontLoaded is false and DrawText returns at once, so the rest of the picture does not depend
    // on the font.
    void LoadFont(const std::string& fontPath) {
        std::string data;
        std::string why;
        if (!ReadTextFile(fontPath, data, why)) {
            Log::Error(
                fmt::format("font {} refused: {}; text is not drawn", Quoted(fontPath, kShownPathMaxChars), why));
            return;
        }
        std::vector<unsigned char> bitmap(static_cast<size_t>(kAtlasSide) * kAtlasSide);
        const int rows =
            stbtt_BakeFontBitmap(reinterpret_cast<const unsigned char*>(data.data()), 0, kGlyphPixelHeight,
                                 bitmap.data(), kAtlasSide, kAtlasSide, kFirstGlyph, kGlyphCount, glyphs.data());
        if (rows == 0) {
            Log::Error(fmt::format("font {} refused: not a TrueType font; text is not drawn",
                                   Quoted(fontPath, kShownPathMaxChars)));
            return;
        }
        atlas = MakeTexture(kAtlasSide, kAtlasSide, GL_RED, bitmap.data(), true);
        fontLoaded = true;
    }

    // Gives the texture for a scene path, loading it on first use. An empty path gives white,
    // which leaves the colour it is multiplied with unchanged; a path that is refused or cannot be
    // decoded gives magenta. Since the answer is cached either way, a file changed on disk later
    // is not picked up.
    GLuint Texture(const std::string& path) {
        if (path.empty()) return white;
        auto it = textures.find(path);
        if (it != textures.end()) return it->second;
        GLuint t = magenta;
        const std::string shown = Quoted(path, kShownPathMaxChars);
        if (!IsAssetRelative(path)) {
            Log::Error(fmt::format("texture {} refused: textures are named relative to the asset directory", shown));
        } else {
            const std::string full = assetDirectory + "/" + path;
            std::error_code ec;
            int w = 0;
            int h = 0;
            int channels = 0;
            unsigned char* pixels = nullptr;
            if (std::filesystem::is_regular_file(full, ec) && std::filesystem::file_size(full, ec) <= kMaxAssetBytes)
                pixels = stbi_load(full.c_str(), &w, &h, &channels, 4);
            if (pixels == nullptr) {
                Log::Error(fmt::format("texture {} refused: {}; drawing it in magenta", shown,
                                       stbi_failure_reason() ? stbi_failure_reason() : "not a regular file"));
            } else {
                // Images are stored top row first; GL's first row is the bottom one.
                std::vector<unsigned char> flipped(static_cast<size_t>(w) * h * 4);
                for (int y = 0; y < h; ++y)
                    std::memcpy(&flipped[static_cast<size_t>(h - 1 - y) * w * 4],
                                &pixels[static_cast<size_t>(y) * w * 4], static_cast<size_t>(w) * 4);
                stbi_image_free(pixels);
                // The last argument of stbi_load above asked for four channels, so the pixels are
                // RGBA whatever the file holds.
                t = MakeTexture(w, h, GL_RGBA, flipped.data(), true);
            }
        }
        textures.emplace(path, t);
        return t;
    }

    // Returns the mesh's GPU copy, sending it only when it is new or changed. Every mesh is
    // rewritten to the QuadVertex layout with all its sub-meshes in one index buffer. The
    // reference points into meshes and holds until that entry is erased, which happens only after
    // the frame's drawing.
    GpuMesh& Upload(const Mesh& mesh) {
        GpuMesh& g = meshes[&mesh];
        // Comes before the early return, so that unchanged meshes count as used too.
        g.lastUsed = frame;
        const void* data = mesh.Vertices().data();
        // The version alone would not do: a new mesh can get the address of a destroyed one and
        // carry the same version. The data pointer and vertex count help to tell them apart.
        if (g.vao != 0 && g.version == mesh.Version() && g.vertexData == data && g.vertexCount == mesh.VertexCount())
            return g;
        if (g.vao == 0) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        ++uploads;
        g.version = mesh.Version();
        g.vertexData = data;
        g.vertexCount = mesh.VertexCount();
        const auto& vs = mesh.Vertices();
        const auto& ns = mesh.Normals();
        const auto& uvs = mesh.UV(0);
        const auto& cs = mesh.Colors();
        // DrawMesh passes this on as uFlatNormals; the upward normals filled in below are
        // placeholders in that case.
        g.hasNormals = !ns.empty();
        std::vector<QuadVertex> vertices(vs.size());
        for (size_t i = 0; i < vs.size(); ++i) {
            QuadVertex& v = vertices[i];
            // Defaults for streams the mesh lacks: normal up, uv (0, 0), white. A stream that is
            // not empty is read with the position's index, so it needs an entry for each vertex.
            v = {{vs[i].x, vs[i].y, vs[i].z}, {0, 1, 0}, {0, 0}, {1, 1, 1, 1}};
            if (!ns.empty()) v.n[0] = ns[i].x, v.n[1] = ns[i].y, v.n[2] = ns[i].z;
            if (!uvs.empty()) v.uv[0] = uvs[i].x, v.uv[1] = uvs[i].y;
            if (!cs.empty()) v.c[0] = cs[i].r, v.c[1] = cs[i].g, v.c[2] = cs[i].b, v.c[3] = cs[i].a;
        }
        std::vector<uint32_t> indices;
        g.subMeshes.clear();
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            const auto& tris = mesh.Triangles(s);
            // Offsets count indices, not bytes: sub-meshes of 6 and 9 indices become (0, 6) and
            // (6, 9). The values themselves are not shifted, because all sub-meshes share the one
            // vertex buffer.
            g.subMeshes.emplace_back(indices.size(), tris.size());
            for (int32_t i : tris) indices.push_back(static_cast<uint32_t>(i));
        }
        // Bound first because the element buffer binding and the attribute pointers are recorded
        // in the bound vertex array. It is unbound again at the end, so that later buffer calls
        // cannot alter this mesh's record.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        SetAttributes();
        glBindVertexArray(0);
        return g;
    }

    // Describes a QuadVertex to the bound vertex array. The vertex buffer must be bound too:
    // glVertexAttribPointer records the current GL_ARRAY_BUFFER with each attribute. Refilling
    // that buffer with glBufferData later keeps the record valid, so this is needed once for quads
    // and is harmless to repeat for meshes.
    static void SetAttributes() {
        const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(QuadVertex, p)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(QuadVertex, n)));
        glEnableVertexAttribArray(kUV);
        glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(QuadVertex, uv)));
        glEnableVertexAttribArray(kColor);
        glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(QuadVertex, c)));
    }

    void SetModel(const Matrix4x4& model) {
        float m[16];
        ColumnMajor(model, m);
        glUniformMatrix4fv(U("uModel"), 1, GL_FALSE, m);
        // Normals by the inverse transpose of the upper 3×3 block.
        const Matrix4x4 n = model.Inverse().Transpose();
        float n3[9];
        // Column-major again, now three by three. With a scale of (2, 1, 1) the x entry is 0.5,
        // which keeps normals perpendicular to a stretched surface where the model matrix would
        // tilt them.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) n3[c * 3 + r] = n.m[r][c];
        glUniformMatrix3fv(U("uNormalMatrix"), 1, GL_FALSE, n3);
    }

    // Sets the uniforms and texture of a material; null stands for a default-constructed one.
    // DrawMesh calls it only when the material changes, so a material edited between two draws of
    // one run would not show until the next run.
    void SetMaterial(const Material* m) {
        static const Material kDefault;
        const Material& mat = m ? *m : kDefault;
        glUniform4f(U("uColor"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
        glUniform1f(U("uLit"), mat.lit ? 1.0f : 0.0f);
        // Text sets this to 1, and uniforms keep their value until they are set again.
        glUniform1f(U("uCoverageTexture"), 0.0f);
        // The unit is chosen before Texture runs, because loading a new texture binds it to
        // whatever unit is active.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Texture(mat.texture));
        // Without vertex colours the colour attribute reads as white.
        (void)mat.vertexColors;
    }

    // Takes the corners in order around the quad. For callers here that is bottom left, top left,
    // top right, bottom right, so u runs from a to d and v from a to b. The quad only joins the
    // list; FlushQuads draws it.
    void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, float u0 = 0, float v0 = 0, float u1 = 1,
                 float v1 = 1) {
        auto vtx = [&](Vector3 p, float u, float v) {
            QuadVertex q{{p.x, p.y, p.z}, {0, 1, 0}, {u, v}, {color.r, color.g, color.b, color.a}};
            quads.push_back(q);
        };
        // Two triangles a-b-c and a-c-d; quads are drawn without face culling.
        vtx(a, u0, v0);
        vtx(b, u0, v1);
        vtx(c, u1, v1);
        vtx(a, u0, v0);
        vtx(c, u1, v1);
        vtx(d, u1, v0);
    }

    // Draws all waiting quads in one call with one texture and tint, then empties the list.
    // Blending, depth and culling are left as the caller set them. With coverage on, the texture
    // is taken as the atlas's single channel of glyph coverage.
    void FlushQuads(GLuint texture, bool coverage, Color tint) {
        if (quads.empty()) return;
        // The uniforms and texture set below replace those of the last mesh material, so the next
        // mesh must set its own again even if it has the same material.
        materialBound = false;
        glUniform4f(U("uColor"), tint.r, tint.g, tint.b, tint.a);
        glUniform1f(U("uLit"), 0.0f);
        glUniform1f(U("uCoverageTexture"), coverage ? 1.0f : 0.0f);
        glUniform1f(U("uFlatNormals"), 0.0f);
        // The callers have already put the vertices in world or screen space.
        SetModel(Matrix4x4::Identity());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        // Gives the buffer new storage each time, so the driver need not wait for an earlier draw
        // that still reads the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(QuadVertex)), quads.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size()));
        quads.clear();
    }

    void DrawMesh(const DrawItem& item) {
        GpuMesh& g = Upload(*item.mesh);
        // An item can name a sub-mesh that the mesh does not have; it then draws nothing.
        if (item.subMesh >= static_cast<int>(g.subMeshes.size())) return;
        // Runs of one material set its state once.
        if (!materialBound || boundMaterial != item.material) SetMaterial(item.material);
        materialBound = true;
        boundMaterial = item.material;
        const bool vertexColors = item.material != nullptr && item.material->vertexColors;
        glUniform1f(U("uFlatNormals"), g.hasNormals ? 0.0f : 1.0f);
        SetModel(item.worldFromLocal);
        glBindVertexArray(g.vao);
        // Whether an attribute array is enabled is stored per vertex array, and meshes can be
        // drawn with different materials, so it is set for each draw. With the array off the
        // shader reads the constant given by glVertexAttrib4f.
        if (vertexColors) glEnableVertexAttribArray(kColor);
        else {
            glDisableVertexAttribArray(kColor);
            glVertexAttrib4f(kColor, 1, 1, 1, 1);
        }
        // For the second of two sub-meshes with 6 and 9 indices this gives (6, 9): nine indices
        // from byte 6 · 4 = 24.
        const auto [offset, count] = g.subMeshes[static_cast<size_t>(item.subMesh)];
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       BufferOffset(offset * sizeof(uint32_t)));
    }

    // Builds one quad per particle in the plane of the camera's right and up vectors, so that each
    // faces the view, and draws the whole system in one call. The vertices depend on the view, so
    // they are rebuilt for every camera.
    void DrawParticles(const ParticleSystem& ps, const CameraView& view) {
        for (const Particle& p : ps.Particles()) {
            const Vector3 c = ps.WorldPosition(p);
            const float h = ps.SizeOf(p) * 0.5f;
            const Vector3 r = view.right * h;
            const Vector3 u = view.up * h;
            AddQuad(c - r - u, c - r + u, c + r + u, c + r - u, ps.ColorOf(p));
        }
        const Material* m = ps.material.get();
        // A material without a texture gets the soft disc, not the white square that Texture
        // returns for an empty path.
        const GLuint texture = m && !m->texture.empty() ? Texture(m->texture) : softDisc;
        FlushQuads(texture, false, m ? m->color : Color::White());
    }

    // The quad lies in the object's local x–y plane, centred on its origin. The vertices are white
    // and the sprite's colour is the tint; without a texture the result is a plain coloured
    // rectangle.
    void DrawSprite(const SpriteRenderer& s, const Matrix4x4& model) {
        const float hx = s.size.x * 0.5f;
        const float hy = s.size.y * 0.5f;
        auto at = [&](float x, float y) { return model.MultiplyPoint3x4({x, y, 0}); };
        AddQuad(at(-hx, -hy), at(-hx, hy), at(hx, hy), at(hx, -hy), Color::White());
        FlushQuads(Texture(s.texture), false, s.color);
    }

    void DrawBlob(const BlobShadow& b, const Matrix4x4& model) {
        const float h = b.size * 0.5f;
        auto at = [&](float x, float z) { return model.MultiplyPoint3x4({x, -b.offset, z}); };
        // Black vertices with the opacity as alpha: the disc texture is white, so it contributes
        // only its falloff towards the rim.
        AddQuad(at(-h, -h), at(-h, h), at(h, h), at(h, -h), Color(0, 0, 0, b.opacity));
        FlushQuads(softDisc, false, Color::White());
    }

    // Lays the text out in atlas pixels, line by line, and scales it to label.size per line in the
    // object's local x–y plane. All glyphs go into one draw call with the atlas as coverage,
    // coloured by the tint.
    void DrawText(const TextLabel& label, const Matrix4x4& model) {
        if (!fontLoaded) return;
        // Glyph metrics are in atlas pixels, y down; a line is kGlyphPixelHeight high.
        const float scale = label.size / kGlyphPixelHeight;
        // Starts with one line, so that lines.back() is valid for the first character; a trailing
        // newline adds an empty line that still takes up height.
        std::vector<std::string> lines(1);
        for (char ch : label.text) {
            if (ch == '\n') lines.emplace_back();
            else lines.back() += ch;
        }
        // The block is centred on the object's origin. One line is 48 high, so its top is at −24
        // and its baseline at −24 + 38.4 = 14.4, still with y down.
        const float blockHeight = static_cast<float>(lines.size()) * kGlyphPixelHeight;
        // Baseline of the first line, from the top of the block (about 0.8 of a line).
        float baseline = -blockHeight * 0.5f + kGlyphPixelHeight * 0.8f;
        for (const std::string& line : lines) {
            float width = 0;
            for (char ch : line) {
                const int g = static_cast<unsigned char>(ch) - kFirstGlyph;
                if (g >= 0 && g < kGlyphCount) width += glyphs[static_cast<size_t>(g)].xadvance;
            }
            // Aligned line by line around local x = 0: left starts there, right ends there, and
            // centred lines extend equally to both sides.
            float x = label.alignment == TextAlignment::Left
                          ? 0.0f
                          : (label.alignment == TextAlignment::Right ? -width : -width * 0.5f);
            float y = baseline;
            for (char ch : line) {
                const int g = static_cast<unsigned char>(ch) - kFirstGlyph;
                // Characters outside the atlas (other scripts) are drawn as '?'.
                const int index = g >= 0 && g < kGlyphCount ? g : ('?' - kFirstGlyph);
                stbtt_aligned_quad q;
                // Moves x on by the glyph's advance, so the order of calls places the characters;
                // y stays on the baseline.
                stbtt_GetBakedQuad(glyphs.data(), kAtlasSide, kAtlasSide, index, &x, &y, &q, 1);
                auto at = [&](float px, float py) { return model.MultiplyPoint3x4({px * scale, -py * scale, 0}); };
                // The atlas is uploaded top row first, so its t runs down the image.
                AddQuad(at(q.x0, q.y1), at(q.x0, q.y0), at(q.x1, q.y0), at(q.x1, q.y1), Color::White(), q.s0, q.t1,
                        q.s1, q.t0);
            }
            baseline += kGlyphPixelHeight;
        }
        FlushQuads(atlas, true, label.color);
    }

    // The GL texture of a run-time picture, uploaded again whenever its version changed:
    // whole when it is new or the whole picture changed, else only the band of rows that
    // changed since (a glyph atlas gains a few glyphs at a time). Its rows are uploaded
    // top first, so texture t runs down the picture as the overlay's v does.
    GLuint PixelsTexture(const OverlayPixels& p) {
        // A first request creates the entry with texture 0 and version 0. Both names are
        // references into the map, so assigning to them updates the entry.
        auto& [texture, version] = pixelTextures[&p];
        if (texture != 0 && version == p.version) return texture;
        int first = 0;
        int end = p.height;
        // Replaces first and end with the rows changed since the version we hold, end excluded.
        if (texture != 0) p.ChangedRows(version, first, end);
        const bool whole = texture == 0 || (first == 0 && end == p.height);
        if (texture == 0) glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        version = p.version;
        if (!whole) {
            // From row 40 to 56 of a picture 512 wide, 16 rows are sent, starting 40 · 512 · 4 =
            // 81,920 bytes in. They go into the storage of the last full upload. An empty band
            // sends nothing, but the version noted above still ends the check early next time.
            if (first < end)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, p.width, end - first, GL_RGBA, GL_UNSIGNED_BYTE,
                                p.rgba.data() + static_cast<size_t>(first) * static_cast<size_t>(p.width) * 4);
            return texture;
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        version = p.version;
        return texture;
    }

    // The canvases over the whole picture: screen pixels, origin bottom-left, blended in
    // list order, no depth, unlit, no fog.
    void DrawOverlay(const RenderFrame& frame) {
        // The size test also guards the divisions by width and height below.
        if (frame.overlay.empty() || frame.width <= 0 || frame.height <= 0) return;
        const float w = static_cast<float>(frame.width);
        const float h = static_cast<float>(frame.height);
        // Column-major, with the translation in the last row as written. For a width of 540, x = 0
        // maps to −1 and x = 540 to 540 · 2 / 540 − 1 = 1.
        const float ortho[16] = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, -1.0f, 0, -1.0f, -1.0f, 0, 1.0f};
        // Overwrites the camera's matrix, and the next line its fog. That holds only because the
        // overlay comes last and Draw sets both again before the next frame's items.
        glUniformMatrix4fv(U("uViewProjection"), 1, GL_FALSE, ortho);
        glUniform3f(U("uFog"), 0.0f, 0.0f, 0.0f);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (const OverlayDraw& d : frame.overlay) {
            if (d.vertices.empty()) continue;
            GLuint texture = white;
            // File textures are uploaded bottom row first: their t runs up the picture.
            bool flipV = false;
            // A run-time picture takes precedence over a texture path; with neither, the vertex
            // colours are drawn over plain white.
            if (d.pixels != nullptr) {
                texture = PixelsTexture(*d.pixels);
            } else if (!d.texture.empty()) {
                texture = Texture(d.texture);
                flipV = true;
            }
            for (const OverlayVertex& v : d.vertices)
                quads.push_back({{v.position.x, v.position.y, 0.0f},
                                 {0, 0, 1},
                                 {v.uv.x, flipV ? 1.0f - v.uv.y : v.uv.y},
                                 {v.color.r, v.color.g, v.color.b, v.color.a}});
            // Flushed for each draw, both because each has its own texture and because later ones
            // must blend over earlier ones.
            FlushQuads(texture, false, Color::White());
        }
        // Culling and blending stay as they are here; Draw sets both for each view.
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }

    // Frees meshes that were drawn neither in this frame nor in the one before. One last used in
    // frame 8 survives frame 9 (9 < 9 is false) and goes at the end of frame 10. A mesh that
    // returns later is simply uploaded again.
    void EvictUnused() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.lastUsed + 1 < frame) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ebo);
                // erase returns the next entry, since the erased iterator may not be advanced.
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// Makes everything that lives as long as the backend, in the context current now. Neither a
// missing shader nor a missing font stops it: the first gives the magenta program, the second
// leaves text out.
GlBackend::GlBackend(std::string assetDirectory, const std::string& fontPath, GlTarget target)
    : _s(std::make_unique<State>()) {
    _s->assetDirectory = std::move(assetDirectory);
    _s->target = target;
    _s->LoadShader();
    const unsigned char white[4] = {255, 255, 255, 255};
    const unsigned char magenta[4] = {255, 0, 255, 255};
    _s->white = MakeTexture(1, 1, GL_RGBA, white, false);
    _s->magenta = MakeTexture(1, 1, GL_RGBA, magenta, false);
    std::vector<unsigned char> disc(static_cast<size_t>(kSoftDiscSide) * kSoftDiscSide * 4);
    for (int y = 0; y < kSoftDiscSide; ++y) {
        for (int x = 0; x < kSoftDiscSide; ++x) {
            // Pixel centres run from −1 to 1: x = 0 gives −0.984 and x = 63 gives +0.984, so the
            // disc is symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / kSoftDiscSide * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSoftDiscSide * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            unsigned char* px = &disc[(static_cast<size_t>(y) * kSoftDiscSide + x) * 4];
            px[0] = px[1] = px[2] = 255;
            // The root makes the falloff gentler inside and steeper at the rim: at r = 0.75 the
            // linear value 0.25 becomes 0.5, an alpha of 128. Beyond r = 1 the clamp gives 0, so
            // the corners stay clear.
            px[3] = static_cast<unsigned char>(std::lround(std::sqrt(a) * 255.0f));
        }
    }
    _s->softDisc = MakeTexture(kSoftDiscSide, kSoftDiscSide, GL_RGBA, disc.data(), true);
    _s->LoadFont(fontPath);
    glGenVertexArrays(1, &_s->quadVao);
    glGenBuffers(1, &_s->quadVbo);
    // Vertex array and buffer are both bound before SetAttributes, which ties them together; after
    // this FlushQuads only has to refill the buffer.
    glBindVertexArray(_s->quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, _s->quadVbo);
    State::SetAttributes();
    glBindVertexArray(0);
}

// Needs the same GL context current as the constructor, since the names mean nothing in another.
GlBackend::~GlBackend() {
    for (auto& [mesh, g] : _s->meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }
    // Refused paths share the one magenta texture, which is deleted once below with the other
    // built-in ones.
    for (auto& [path, t] : _s->textures)
        if (t != _s->magenta) glDeleteTextures(1, &t);
    for (auto& [pixels, t] : _s->pixelTextures)
        if (t.first != 0) glDeleteTextures(1, &t.first);
    const GLuint own[] = {_s->white, _s->magenta, _s->softDisc, _s->atlas};
    for (GLuint t : own)
        if (t != 0) glDeleteTextures(1, &t);
    glDeleteVertexArrays(1, &_s->quadVao);
    glDeleteBuffers(1, &_s->quadVbo);
    glDeleteProgram(_s->program);
    _s->DeleteFramebuffer();
}

int GlBackend::UploadedMeshCount() const { return static_cast<int>(_s->meshes.size()); }
int GlBackend::UploadCount() const { return _s->uploads; }
bool GlBackend::ShaderLoaded() const { return _s->shaderLoaded; }

// Draws one frame from start to end. It sets the GL state it relies on itself, because uniforms
// and switches keep their values from the previous frame or view. Presenting the picture is left
// to the caller.
void GlBackend::Draw(const RenderFrame& frame, World&) {
    State& s = *_s;
    ++s.frame;
    // Stored before the target is bound; ReadPixels takes the picture's size from here and checks
    // drawn separately.
    s.width = frame.width;
    s.height = frame.height;
    // Nothing to draw into: no picture either, rather than one of another size.
    s.drawn = s.BindTarget(frame.width, frame.height);
    if (!s.drawn) return;
    glViewport(0, 0, frame.width, frame.height);
    glUseProgram(s.program);
    glUniform1i(s.U("uTexture"), 0);
    const FrameEnvironment& env = frame.environment;
    // Without a sun both uniforms still get values, a downward direction and black, as otherwise
    // those of the last frame with a sun would remain.
    const Vector3 sun = env.hasSun ? env.sunDirection : Vector3(0, -1, 0);
    const Color sunColor = env.hasSun ? env.sunColor : Color::Black();
    glUniform3f(s.U("uSunDirection"), sun.x, sun.y, sun.z);
    glUniform3f(s.U("uSunColor"), sunColor.r, sunColor.g, sunColor.b);
    glUniform3f(s.U("uAmbient"), env.ambient.r, env.ambient.g, env.ambient.b);
    glUniform3f(s.U("uFog"), env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
    glUniform3f(s.U("uFogColor"), env.fogColor.r, env.fogColor.g, env.fogColor.b);

    if (frame.views.empty()) {
        // No camera: a black screen rather than last frame's leftovers.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const CameraView& view : frame.views) {
        // glClear leaves the depth buffer alone while depth writes are off, so they must be on
        // before clearing.
        glDepthMask(GL_TRUE);
        // Both flags clear to view.clearColor, so the choice between sky and background colour is
        // made before the frame gets here. CameraClearFlags::Nothing matches neither branch and
        // keeps colour and depth of the earlier views.
        if (view.clearFlags == CameraClearFlags::Skybox || view.clearFlags == CameraClearFlags::SolidColor) {
            glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (view.clearFlags == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        float vp[16];
        ColumnMajor(view.projection * view.view, vp);
        glUniformMatrix4fv(s.U("uViewProjection"), 1, GL_FALSE, vp);
        glUniform3f(s.U("uCameraPosition"), view.position.x, view.position.y, view.position.z);

        // Opaque: depth on, no blending, back faces culled (clockwise is front).
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        // Forgets the material of the previous view or frame; it may have been edited or destroyed
        // since, and a new one could even have its address.
        s.materialBound = false;
        for (const DrawItem& item : view.opaque) s.DrawMesh(item);

        // Blended: no depth writes, farthest first.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Drawn strictly in list order, each item with its own draw call, because blending is only
        // right from far to near. The sorting itself is done before the frame gets here.
        for (const DrawItem& item : view.transparent) {
            if (item.kind == DrawKind::Mesh || item.kind == DrawKind::StaticBatch) {
                glEnable(GL_CULL_FACE);
                s.DrawMesh(item);
                continue;
            }
            // The remaining kinds are flat quads that should be visible from both sides.
            glDisable(GL_CULL_FACE);
            switch (item.kind) {
                case DrawKind::Particles:
                    // The casts here are unchecked: item.kind must match the renderer's real type.
                    s.DrawParticles(static_cast<const ParticleSystem&>(*item.renderer), view);
                    break;
                case DrawKind::Sprite:
                    s.DrawSprite(static_cast<const SpriteRenderer&>(*item.renderer), item.worldFromLocal);
                    break;
                case DrawKind::Text:
                    s.DrawText(static_cast<const TextLabel&>(*item.renderer), item.worldFromLocal);
                    break;
                case DrawKind::BlobShadow:
                    s.DrawBlob(static_cast<const BlobShadow&>(*item.renderer), item.worldFromLocal);
                    break;
                default: break;
            }
        }
        glDepthMask(GL_TRUE);
    }
    // After all views, so the overlay lies over the whole picture and is drawn once, however many
    // cameras there are.
    s.DrawOverlay(frame);
    glBindVertexArray(0);
    // Last, when every mesh drawn in this frame has its lastUsed brought up to date.
    s.EvictUnused();
}

// Copies the picture of the last Draw into out as RGBA, top row first. Returns false, leaving out
// untouched, when that frame was not drawn or has no size.
bool GlBackend::ReadPixels(Image& out) {
    if (!_s->drawn || _s->width <= 0 || _s->height <= 0) return false;
    const int w = _s->width;
    const int h = _s->height;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    // Rows are then packed without padding, as the row arithmetic below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (_s->target == GlTarget::Offscreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _s->framebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // The frame is in the back buffer only until the window swaps its buffers, whose contents
        // are undefined afterwards; so read before presenting.
        glReadBuffer(GL_BACK);
    }
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    out.width = w;
    out.height = h;
    out.rgba.resize(bottomUp.size());
    // GL delivers the bottom row first. With h = 3, output row 0 comes from row 2 and row 2 from
    // row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * w * 4], &bottomUp[static_cast<size_t>(h - 1 - y) * w * 4],
                    static_cast<size_t>(w) * 4);
    // out has been filled by now even if GL reports an error, so go by the return value and not by
    // its size.
    return glGetError() == GL_NO_ERROR;
}

}  // namespace platform
