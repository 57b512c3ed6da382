/*
 * Lays out the canvases, finds what the pointer hits, turns taps into button clicks and builds the
 * overlay's triangles. Walk is the shared pass: it goes down each canvas's tree in drawing order
 * and fills a hit list or a draw list, so searching hits from the back finds the top-most element.
 * In the Input phase, Step stores a hit list and then handles the pointer against it; in any other
 * phase it is called for, it walks again and hands the draws to the render system. A press lives
 * between frames in _pressed and _claiming.
 */
#include "platform/ui/canvas_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/guarded.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace platform {
namespace {

constexpr float kTwoPi = 6.2831853f;
// Segments of a rounded corner's quarter circle.
constexpr int kCornerSegments = 8;

// A point of an element in its own space with its texture coordinate.
struct Corner {
    Vector2 p;
    Vector2 uv;
};

// Brings an angle into one turn counted from 0. fmod keeps the sign of its input, so −90° stays
// negative and needs the added turn to become 270°.
float Wrap(float angle) {
    float a = std::fmod(angle, kTwoPi);
    if (a < 0.0f) a += kTwoPi;
    return a;
}

// The outline of an image in its own space, counter-clockwise: its rectangle, or the
// rectangle with rounded corners.
std::vector<Vector2> Outline(const UIRect& r, float radius) {
    std::vector<Vector2> out;
    // Half the shorter side is the largest radius at which opposite arcs do not overlap: a 100×40
    // rectangle with radius 30 gets 20.
    const float limit = std::min(r.width, r.height) * 0.5f;
    radius = std::min(radius, limit);
    if (!(radius > 0.0f)) {
        out = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
        return out;
    }
    // Corner centres from bottom-right, counter-clockwise; each arc turns a quarter.
    const Vector2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                                {r.x + r.width - radius, r.y + r.height - radius},
                                {r.x + radius, r.y + r.height - radius},
                                {r.x + radius, r.y + radius}};
    for (int c = 0; c < 4; ++c) {
        // The first arc starts at −90°, straight below the bottom-right centre. Both ends of an
        // arc are included, so a corner has 9 points and the outline 36; the straight sides come
        // from joining one arc's end to the next one's start.
        const float start = -kTwoPi * 0.25f + static_cast<float>(c) * kTwoPi * 0.25f;
        for (int s = 0; s <= kCornerSegments; ++s) {
            const float a = start + kTwoPi * 0.25f * static_cast<float>(s) / kCornerSegments;
            out.push_back({centres[c].x + radius * std::cos(a), centres[c].y + radius * std::sin(a)});
        }
    }
    return out;
}

// Keeps the part of a convex polygon where dot(p, n) <= d.
std::vector<Vector2> ClipHalfPlane(const std::vector<Vector2>& poly, Vector2 n, float d) {
    // Walks the edges a to b, keeping a when it is inside and adding the crossing point when the
    // ends lie strictly on opposite sides. A corner exactly on the line is therefore kept once,
    // with no second point on top of it. An empty polygon gives an empty result.
    std::vector<Vector2> out;
    const size_t count = poly.size();
    for (size_t i = 0; i < count; ++i) {
        const Vector2 a = poly[i];
        const Vector2 b = poly[(i + 1) % count];
        const float da = Vector2::Dot(a, n) - d;
        const float db = Vector2::Dot(b, n) - d;
        if (da <= 0.0f) out.push_back(a);
        if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) {
            // The signs differ, so the divisor is not 0 and t falls between 0 and 1: da = −1 and
            // db = 3 give 0.25.
            const float t = da / (da - db);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

// Where a ray from c at angle a leaves a convex polygon around c.
Vector2 RayExit(const std::vector<Vector2>& poly, Vector2 c, float a) {
    // Solves c + dir·t = p + e·s for each edge, with p taken relative to c, and keeps the largest
    // t whose s lies on the edge. If no edge qualifies, the result is c itself.
    const Vector2 dir(std::cos(a), std::sin(a));
    float best = 0.0f;
    const size_t count = poly.size();
    for (size_t i = 0; i < count; ++i) {
        const Vector2 p = poly[i] - c;
        const Vector2 q = poly[(i + 1) % count] - c;
        const Vector2 e = q - p;
        const float den = dir.x * e.y - dir.y * e.x;
        // An edge almost parallel to the ray has no usable crossing and would divide by nearly 0.
        if (std::fabs(den) < 1e-12f) continue;
        const float t = (p.x * e.y - p.y * e.x) / den;
        const float s = (p.x * dir.y - p.y * dir.x) / den;
        // The slack on s lets a ray aimed right at a corner still meet an edge despite rounding.
        // Starting best at 0 drops crossings behind c.
        if (t > best && s >= -1e-4f && s <= 1.0f + 1e-4f) best = t;
    }
    return {c.x + dir.x * best, c.y + dir.y * best};
}

// Triangles of an image's visible part in its own space.
std::vector<Vector2> ImageTriangles(const UIImage& image, const UIRect& r) {
    std::vector<Vector2> tris;
    const float fill = image.ShownFill();
    // Returning nothing for a rectangle without width or height also keeps Draw from dividing by 0
    // when it works out texture coordinates.
    if (!(fill > 0.0f) || !(r.width > 0.0f) || !(r.height > 0.0f)) return tris;
    // Rounded corners apply only to an image without a sprite; one with a sprite keeps the plain
    // rectangle.
    std::vector<Vector2> poly = Outline(r, image.sprite.empty() ? image.cornerRadius : 0.0f);
    // A fan from the first point works because the outline is convex and stays so after a
    // half-plane clip. Writing i + 1 < size, not i < size − 1, keeps an empty polygon from
    // wrapping the unsigned size.
    const auto fan = [&](const std::vector<Vector2>& p) {
        for (size_t i = 1; i + 1 < p.size(); ++i) {
            tris.push_back(p[0]);
            tris.push_back(p[i]);
            tris.push_back(p[i + 1]);
        }
    };
    if (fill >= 1.0f) {
        fan(poly);
        return tris;
    }
    switch (image.fillMethod) {
        case ImageFillMethod::Horizontal:
            // Origin 1 fills from the right by negating both sides of the test, which keeps x at
            // or above the limit. With x 0, width 100 and fill 0.3 it keeps 70 to 100; other
            // origins keep 0 to 30.
            if (image.fillOrigin == 1) poly = ClipHalfPlane(poly, {-1.0f, 0.0f}, -(r.x + r.width * (1.0f - fill)));
            else poly = ClipHalfPlane(poly, {1.0f, 0.0f}, r.x + r.width * fill);
            fan(poly);
            break;
        case ImageFillMethod::Vertical:
            // The same on y, which grows upwards: origin 1 keeps the top part, other origins the
            // bottom.
            if (image.fillOrigin == 1) poly = ClipHalfPlane(poly, {0.0f, -1.0f}, -(r.y + r.height * (1.0f - fill)));
            else poly = ClipHalfPlane(poly, {0.0f, 1.0f}, r.y + r.height * fill);
            fan(poly);
            break;
        case ImageFillMethod::Radial360: {
            // Start directions of the origins: top, right, bottom, left.
            static constexpr float kStart[4] = {0.25f, 0.0f, 0.75f, 0.5f};
            // The clamp keeps an origin outside 0 to 3 from reading past the table.
            const float start = kTwoPi * kStart[std::clamp(image.fillOrigin, 0, 3)];
            // Angles grow counter-clockwise, so a clockwise fill counts them backwards.
            const float dirSign = image.fillClockwise ? -1.0f : 1.0f;
            const float sweep = kTwoPi * fill;
            const Vector2 c = r.Center();
            // The outline's corners inside the sweep, in sweep order, between its two edges.
            std::vector<std::pair<float, Vector2>> inside;
            for (const Vector2& v : poly) {
                // The angle travelled from the start in the direction of the fill. Clockwise from
                // the top (90°), a point at 45° gives 45°, while one at 135° gives −45°, wrapped
                // to 315°.
                const float rel = Wrap(dirSign * (std::atan2(v.y - c.y, v.x - c.x) - start));
                // Points exactly on the starting edge are left out, since RayExit supplies the
                // outline point there.
                if (rel > 0.0f && rel < sweep) inside.emplace_back(rel, v);
            }
            // The outline starts at its own first corner and runs counter-clockwise, so its points
            // may come in another order than the sweep.
            std::sort(inside.begin(), inside.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<Vector2> edge;
            edge.push_back(RayExit(poly, c, start));
            for (const auto& [rel, v] : inside) edge.push_back(v);
            edge.push_back(RayExit(poly, c, start + dirSign * sweep));
            // Fans from the centre, not from an outline point as above, because a sweep of more
            // than half a turn is not convex. A square filled 0.25 clockwise from the top has one
            // corner inside, so three edge points and two triangles.
            for (size_t i = 0; i + 1 < edge.size(); ++i) {
                tris.push_back(c);
                tris.push_back(edge[i]);
                tris.push_back(edge[i + 1]);
            }
            break;
        }
    }
    return tris;
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// A graphic the pointer can hit: held weakly, as a hit list is kept over a frame.
struct CanvasSystem::Hit {
    Ref<UIGraphic> graphic;
    // Taken during the walk together with rect, so a later test uses the layout as it was when the
    // list was made.
    Matrix4x4 worldToLocal;
    UIRect rect;
};

// One pass over the canvases: layout, and optionally the overlay or the hit list.
struct CanvasSystem::Walk {
    CanvasSystem& system;
    // Either list may be null, which skips that output; the layout is done regardless.
    std::vector<OverlayDraw>* draws = nullptr;
    std::vector<Hit>* hits = nullptr;
    int sortOrder = 0;
    // The scale factor of the canvas being walked (canvas.h).
    float canvasFactor = 1.0f;

    // Handles an element before its children, which makes list order drawing order. The rectangle,
    // alpha and blocks are passed by value, so what a group changes reaches the elements below it
    // but not its siblings.
    void Element(Transform& t, const UIRect& parentRect, float alpha, bool blocks) {
        SceneObject& object = t.GetSceneObject();
        // Leaves out the whole subtree, layout included.
        if (!object.ActiveInHierarchy()) return;
        // An object without a RectTransform hands its parent's rectangle on to its children
        // unchanged.
        UIRect rect = parentRect;
        if (RectTransform* rt = object.GetComponent<RectTransform>()) {
            // The safe area is applied ahead of Resolve, so that any change it makes to the
            // RectTransform counts in this same pass.
            if (platform::SafeArea* safe = object.GetComponent<platform::SafeArea>(); safe && safe->Enabled())
                safe->Refit(*rt, system.SafeArea(),
                            {static_cast<float>(system.ScreenWidth()), static_cast<float>(system.ScreenHeight())});
            rt->Resolve(parentRect);
            rect = rt->Rect();
            if (CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
                // Clamped at each group before multiplying, so a group set above 1 cannot brighten
                // a dimmer one around it; two nested groups at 0.5 give 0.25.
                alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
                blocks = blocks && group->blocksRaycasts;
            }
            for (UIGraphic* g : object.GetComponents<UIGraphic>()) {
                if (!g->Enabled()) continue;
                Color color = g->color;
                // Only the button's target graphic is tinted; the tint is not passed down to
                // children such as a label.
                if (Button* b = object.GetComponent<Button>(); b && b->Enabled() && b->TargetGraphic() == g)
                    color = Multiply(color, b->Tint());
                color.a *= alpha;
                // An invisible graphic is neither drawn nor hit, but the children are still
                // walked: they inherit the groups' alpha, not this graphic's own.
                if (!(color.a > 0.0f)) continue;
                if (hits && blocks && g->raycastTarget)
                    hits->push_back({Ref<UIGraphic>(g), t.WorldToLocalMatrix(), rect});
                if (draws) Draw(*g, t, rect, color);
            }
        } else if (CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
            // Without a RectTransform the object's own graphics are not shown, yet its group still
            // governs what lies below it.
            alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            blocks = blocks && group->blocksRaycasts;
        }
        for (Transform* child : t.Children()) Element(*child, rect, alpha, blocks);
    }

    // Turns one graphic into one draw, with vertices in world space, which on a canvas is screen
    // pixels. It needs draws to be set.
    void Draw(UIGraphic& g, Transform& t, const UIRect& rect, Color color) {
        OverlayDraw d;
        d.source = &g;
        d.sortOrder = sortOrder;
        d.color = color;
        const Matrix4x4 m = t.LocalToWorldMatrix();
        const auto toScreen = [&](Vector2 p) {
            const Vector3 w = m.MultiplyPoint3x4({p.x, p.y, 0.0f});
            return Vector2(w.x, w.y);
        };
        {
            // All four corners are transformed because on a rotated element the extremes need not
            // come from lo and hi.
            Vector3 corners[4];
            const Vector2 lo = rect.Min();
            const Vector2 hi = rect.Max();
            const Vector2 local[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
            for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4({local[i].x, local[i].y, 0.0f});
            d.rectMin = Vector2(corners[0].x, corners[0].y);
            d.rectMax = d.rectMin;
            for (const Vector3& c : corners) {
                d.rectMin = Vector2(std::min(d.rectMin.x, c.x), std::min(d.rectMin.y, c.y));
                d.rectMax = Vector2(std::max(d.rectMax.x, c.x), std::max(d.rectMax.y, c.y));
            }
        }
        if (auto* image = dynamic_cast<UIImage*>(&g)) {
            d.kind = OverlayKind::Image;
            d.texture = image->sprite;
            for (const Vector2& p : ImageTriangles(*image, rect)) {
                // Taken from the position in the full rectangle, so a partly filled image cuts its
                // texture off instead of squeezing it. The y part is flipped: the top edge gives 0
                // and the bottom edge 1.
                const Vector2 uv((p.x - rect.x) / rect.width, 1.0f - (p.y - rect.y) / rect.height);
                d.vertices.push_back({toScreen(p), uv, color});
            }
        } else if (auto* text = dynamic_cast<UIText*>(&g)) {
            d.kind = OverlayKind::Text;
            const Font* font = system.GetFont(text->fontStyle);
            // Returns before the push, so text whose font is not loaded adds no draw.
            if (!font) return;
            // Refers to the atlas's own pixels without copying them, so a reset later in the pass
            // also affects text already placed; BuildOverlay checks for that.
            d.pixels = &system.Atlas().Pixels();
            // Rasterise at the size the text has on a canvas of this scale factor and place
            // the glyphs in local units: the element's own scale (a bump, a pop) then scales
            // the quads, so an animated label needs no new glyphs each frame.
            const float scale = canvasFactor > 1e-6f ? canvasFactor : 1.0f;
            // Size 20 on a canvas of factor 2 is rasterised at 40 pixels. The measures below are
            // divided by 2 to return to canvas units, and toScreen scales them up again.
            const float pixelSize = text->fontSize * scale;
            // Held in a local because the line views below point into it and must not outlive it.
            const std::string shown = text->ShownText();
            std::vector<std::string_view> lines;
            {
                const std::string_view all(shown);
                size_t begin = 0;
                // Empty lines are kept: a text with two newlines in a row gets a blank line
                // between, and an empty text still gives one line.
                while (true) {
                    const size_t end = all.find('\n', begin);
                    lines.push_back(
                        all.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
                    if (end == std::string_view::npos) break;
                    begin = end + 1;
                }
            }
            const float lineHeight = font->LineHeight(pixelSize) / scale;
            const float ascent = font->Ascent(pixelSize) / scale;
            const float block = lineHeight * static_cast<float>(lines.size());
            // Top alignment is the starting value. In a rectangle from y 0 to 100, two lines of
            // height 20 make a block of 40, so Middle starts at 70 and Bottom at 40.
            float top = rect.y + rect.height;
            if (text->verticalAlignment == VerticalAlignment::Middle) top = rect.y + rect.height * 0.5f + block * 0.5f;
            if (text->verticalAlignment == VerticalAlignment::Bottom) top = rect.y + block;
            for (size_t i = 0; i < lines.size(); ++i) {
                const float width = font->LineWidth(lines[i], pixelSize) / scale;
                float x = rect.x;
                // Lines are neither wrapped nor cut here: one wider than the rectangle makes the
                // offset negative and sticks out equally on both sides.
                if (text->alignment == TextAlignment::Center) x = rect.x + (rect.width - width) * 0.5f;
                if (text->alignment == TextAlignment::Right) x = rect.x + rect.width - width;
                // y grows upwards, so each further line is subtracted.
                const float baseline = top - ascent - lineHeight * static_cast<float>(i);
                for (const Font::PlacedGlyph& glyph : font->LayoutLine(lines[i], pixelSize, system.Atlas())) {
                    const Vector2 lo(x + glyph.min.x / scale, baseline + glyph.min.y / scale);
                    const Vector2 hi(x + glyph.max.x / scale, baseline + glyph.max.y / scale);
                    // Texture y runs down while local y runs up, so the bottom corners take
                    // uvMax.y and the top ones uvMin.y.
                    const OverlayVertex bl{toScreen(lo), {glyph.uvMin.x, glyph.uvMax.y}, color};
                    const OverlayVertex tl{toScreen({lo.x, hi.y}), glyph.uvMin, color};
                    const OverlayVertex tr{toScreen(hi), {glyph.uvMax.x, glyph.uvMin.y}, color};
                    const OverlayVertex br{toScreen({hi.x, lo.y}), glyph.uvMax, color};
                    // Two triangles sharing the diagonal from bl to tr, six vertices a glyph.
                    d.vertices.insert(d.vertices.end(), {bl, tl, tr, bl, tr, br});
                }
            }
        }
        draws->push_back(std::move(d));
    }
};

CanvasSystem::CanvasSystem() : _atlas(std::make_unique<FontAtlas>()) {}
// Defined here, where Hit is a complete type, because destroying the stored hit list needs it.
CanvasSystem::~CanvasSystem() = default;

void CanvasSystem::AddCanvas(Canvas& canvas) { _canvases.Add(canvas); }
void CanvasSystem::RemoveCanvas(Canvas& canvas) { _canvases.Remove(canvas); }

// At least one pixel a side: a size of 0 would make Canvas::ScaleFactorFor take the logarithm of 0
// and Resolve divide by a factor of 0.
void CanvasSystem::SetScreenSize(int width, int height) {
    _width = width < 1 ? 1 : width;
    _height = height < 1 ? 1 : height;
}

// Stored as given and cut to the screen when read, so it stays right if the screen size changes
// afterwards.
void CanvasSystem::SetSafeArea(const UIRect& pixels) {
    _safeArea = pixels;
    _hasSafeArea = true;
}

UIRect CanvasSystem::SafeArea() const {
    const auto w = static_cast<float>(_width);
    const auto h = static_cast<float>(_height);
    if (!_hasSafeArea) return {0.0f, 0.0f, w, h};
    // Both edges are clamped, not the size: on a screen 1000 wide, x −20 with width 500 gives 0 to
    // 480. The far edge is held at or beyond the near one, so an area wholly outside the screen
    // has size 0, not a negative one.
    const float x0 = std::clamp(_safeArea.x, 0.0f, w);
    const float y0 = std::clamp(_safeArea.y, 0.0f, h);
    const float x1 = std::clamp(_safeArea.x + std::max(_safeArea.width, 0.0f), x0, w);
    const float y1 = std::clamp(_safeArea.y + std::max(_safeArea.height, 0.0f), y0, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Canvas*> CanvasSystem::SortedCanvases() {
    std::vector<Canvas*> out;
    _canvases.ForEach([&](Canvas& c) {
        if (!c.IsActiveAndEnabled()) return;
        // A canvas under another canvas is one of its elements.
        for (const Transform* p = c.GetTransform().Parent(); p; p = p->Parent())
            if (const Canvas* outer = p->GetSceneObject().GetComponent<Canvas>(); outer && outer->Enabled()) return;
        out.push_back(&c);
    });
    // Stable, so canvases of equal order keep the order in which ForEach visits them and do not
    // swap from frame to frame.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void CanvasSystem::WalkCanvases(World& world, std::vector<Hit>* hits) {
    // Reading the size first makes a resized screen count in this pass. Without an Input system
    // the last SetScreenSize stands.
    if (const Input* input = world.FindSystem<Input>()) SetScreenSize(input->ScreenWidth(), input->ScreenHeight());
    Walk walk{*this, nullptr, hits};
    for (Canvas* canvas : SortedCanvases()) {
        canvas->Resolve({static_cast<float>(_width), static_cast<float>(_height)});
        // The walk starts at the children, so a graphic or group on the canvas's own object has no
        // effect.
        for (Transform* child : canvas->GetTransform().Children()) walk.Element(*child, canvas->Rect(), 1.0f, true);
    }
}

// From the first call on, LaidOutHit and TappableButtons answer from this stored list.
void CanvasSystem::Layout(World& world) {
    _hits.clear();
    WalkCanvases(world, &_hits);
    _hasHits = true;
}

std::vector<OverlayDraw> CanvasSystem::BuildOverlay(World& world) {
    if (const Input* input = world.FindSystem<Input>()) SetScreenSize(input->ScreenWidth(), input->ScreenHeight());
    std::vector<OverlayDraw> draws;
    // A full atlas starts over while glyphs are placed: the frame is then built again so
    // that every glyph points into the atlas as it ends up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Compared after the pass to tell whether the atlas started over during it.
        const int resets = _atlas->Resets();
        draws.clear();
        Walk walk{*this, &draws};
        for (Canvas* canvas : SortedCanvases()) {
            canvas->Resolve({static_cast<float>(_width), static_cast<float>(_height)});
            walk.sortOrder = canvas->sortOrder;
            walk.canvasFactor = canvas->ScaleFactor();
            for (Transform* child : canvas->GetTransform().Children()) walk.Element(*child, canvas->Rect(), 1.0f, true);
        }
        // No reset means that the glyph coordinates still match the atlas. The second attempt is
        // the last one, so a frame cannot loop on an atlas that keeps filling up.
        if (_atlas->Resets() == resets) break;
    }
    return draws;
}

UIGraphic* CanvasSystem::TopHit(const std::vector<Hit>& hits, Vector2 pixels) {
    // Last drawn is on top; a graphic destroyed since the list was made is not there.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        UIGraphic* graphic = it->graphic.Get();
        if (!graphic) continue;
        // Moving the pointer into the element's own space lets a rotated or scaled element be
        // tested as a plain rectangle. Rounded corners and the unfilled part of an image therefore
        // count as hit.
        const Vector3 local = it->worldToLocal.MultiplyPoint3x4({pixels.x, pixels.y, 0.0f});
        if (it->rect.Contains({local.x, local.y})) return graphic;
    }
    return nullptr;
}

// Lays out again and tests a fresh list, so it sees the present state at the cost of a whole pass;
// the stored list is left as it is.
UIGraphic* CanvasSystem::HitTest(World& world, Vector2 pixels) {
    std::vector<Hit> hits;
    WalkCanvases(world, &hits);
    return TopHit(hits, pixels);
}

UIGraphic* CanvasSystem::LaidOutHit(World& world, Vector2 pixels) {
    // Before the first Layout there is no stored list to use.
    if (!_hasHits) return HitTest(world, pixels);
    return TopHit(_hits, pixels);
}

Button* CanvasSystem::ButtonOf(UIGraphic& hit) {
    // The hit's own button or its nearest ancestor's; a canvas ends the search.
    for (Transform* t = &hit.GetTransform(); t; t = t->Parent()) {
        SceneObject& o = t->GetSceneObject();
        // The nearest active button decides: one that is not interactable ends the search with
        // nothing, so its press does not fall to a button further up. A disabled button is passed
        // over.
        if (Button* b = o.GetComponent<Button>(); b && b->IsActiveAndEnabled()) return b->Interactable() ? b : nullptr;
        // Tested after the button, so a button on the canvas's own object still counts.
        if (o.GetComponent<Canvas>()) break;
    }
    return nullptr;
}

// Only the top-most hit is asked, so a panel that takes the pointer and belongs to no button
// blocks the buttons beneath it.
Button* CanvasSystem::ButtonAt(World& world, Vector2 pixels) {
    UIGraphic* hit = LaidOutHit(world, pixels);
    return hit ? ButtonOf(*hit) : nullptr;
}

std::vector<Button*> CanvasSystem::TappableButtons(World& world) {
    std::vector<Hit> fresh;
    if (!_hasHits) WalkCanvases(world, &fresh);
    std::vector<Button*> out;
    for (const Hit& hit : _hasHits ? _hits : fresh) {
        UIGraphic* graphic = hit.graphic.Get();
        Button* button = graphic ? ButtonOf(*graphic) : nullptr;
        // A button with an image and a label under it can appear in several hits but is listed
        // once.
        if (!button || std::find(out.begin(), out.end(), button) != out.end()) continue;
        const auto* rect = button->GetComponent<RectTransform>();
        // Listed only if a tap at its centre would reach it, which leaves out a button covered
        // there and one without a RectTransform.
        if (rect && ButtonAt(world, rect->ScreenRect().Center()) == button) out.push_back(button);
    }
    return out;
}

Button* CanvasSystem::PressedButton() const { return _pressed.Get(); }

// Any graphic that takes the pointer counts, not just buttons.
bool CanvasSystem::PointerOverUI(World& world) {
    const Input* input = world.FindSystem<Input>();
    return input && LaidOutHit(world, input->CurrentFrame().pointerPosition) != nullptr;
}

// _pressed tells which button holds the press, _claiming whether the press belongs to the
// canvases. They are kept apart because the claim can outlast the button.
void CanvasSystem::HandlePointer(World& world) {
    Input* input = world.FindSystem<Input>();
    if (!input) return;
    const InputFrame& f = input->CurrentFrame();
    const Vector2 at = f.pointerPosition;
    const auto release = [this](bool click, World& w, Vector2 p) {
        Button* b = _pressed.Get();
        // The press is cleared before the click runs, so operations and listeners that ask for the
        // pressed button find none, and b is not used after they return.
        _pressed.Reset();
        _claiming = false;
        if (!b) return;
        b->SetPressed(false);
        // The pointer has to be over the same button again; sliding off before letting go cancels
        // the click.
        if (click && b->IsActiveAndEnabled() && ButtonAt(w, p) == b) Guarded([&] { b->Click(); });
    };
    // A press held from an earlier frame ends when the pointer goes up.
    if (_claiming && f.pointerWentUp) {
        // Claimed here because release clears _claiming, and the claim at the end would then skip
        // this frame.
        input->ClaimPointer();
        release(true, world, at);
    }
    if (f.pointerWentDown) {
        if (Button* b = ButtonAt(world, at)) {
            _pressed = b;
            b->SetPressed(true);
            _claiming = true;
            // A tap shorter than a frame is pressed and released at once.
            if (!f.pointerHeld && f.pointerWentUp) {
                input->ClaimPointer();
                release(true, world, at);
            }
        }
    }
    if (_claiming) {
        input->ClaimPointer();
        // A pressed button that went away (destroyed, disabled) keeps the press from the
        // game until the pointer goes up, but takes no click.
        if (Button* b = _pressed.Get(); !b || !b->IsActiveAndEnabled()) {
            if (b) b->SetPressed(false);
            _pressed.Reset();
        }
        // Drops a claim when the pointer is no longer held, even if no pointerWentUp arrived, so
        // the game is not shut out for good.
        if (!f.pointerHeld && !f.pointerWentDown) _claiming = false;
    }
}

void CanvasSystem::Step(World& world, FramePhase phase, float) {
    if (phase == FramePhase::Input) {
        // Layout comes first so that the pointer is tested against this frame's positions.
        Layout(world);
        HandlePointer(world);
        return;
    }
    // Lays out again instead of reusing the Input phase's pass, so what has changed since then is
    // in the picture.
    std::vector<OverlayDraw> overlay = BuildOverlay(world);
    if (RenderSystem* render = world.FindSystem<RenderSystem>()) render->SetOverlay(std::move(overlay));
}

const Font* CanvasSystem::GetFont(FontStyle style) {
    const auto i = static_cast<size_t>(style);
    // There are slots for two styles; the unsigned cast makes a negative value fail this test too.
    if (i >= 2) return nullptr;
    if (!_fontTried[i]) {
        // Marked before loading, so a font that fails is reported once and not tried again every
        // frame.
        _fontTried[i] = true;
        std::string why;
        _fonts[i] = Font::Load(_fontPaths[i], why);
        if (!_fonts[i]) Log::Error(why + "; canvas text in this style is not drawn");
    }
    return _fonts[i].get();
}

void CanvasSystem::SetFontPath(FontStyle style, std::string path) {
    const auto i = static_cast<size_t>(style);
    if (i >= 2) return;
    _fontPaths[i] = std::move(path);
    // Dropping the font and the mark makes the next GetFont load from the new path, even after an
    // earlier failure. Font pointers handed out before are no longer valid.
    _fonts[i].reset();
    _fontTried[i] = false;
}

}  // namespace platform
