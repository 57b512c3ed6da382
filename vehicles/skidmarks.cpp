#include "vehicles/skidmarks.h"

#include <vector>

#include "platform/core/quaternion.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"

using platform::Color;
using platform::Vector3;

TRIKE_COMPONENT(Skidmarks);

Skidmarks::Skidmarks() {
    // The mesh has its full vertex count from the start; only the triangles follow the marks.
    _mesh->SetVertices(std::vector<Vector3>(static_cast<size_t>(MAX_MARKS) * 4));
    _mesh->SetColors(std::vector<Color>(static_cast<size_t>(MAX_MARKS) * 4));
}

void Skidmarks::Awake() { KeepAtOrigin(); }

void Skidmarks::LateUpdate() {
    KeepAtOrigin();
    UpdateMesh();
}

void Skidmarks::KeepAtOrigin() {
    platform::Transform& t = GetTransform();
    if (t.Position() != Vector3::Zero() || t.Rotation() != platform::Quaternion::Identity())
        t.SetPositionAndRotation(Vector3::Zero(), platform::Quaternion::Identity());
}

int Skidmarks::AddSkidMark(Vector3 position, Vector3 normal, Color colour, int lastIndex) {
    if (colour.a <= 0.0f) return -1;
    const bool joins = lastIndex >= 0 && lastIndex < MAX_MARKS && _sections[static_cast<size_t>(lastIndex)].used;
    const Vector3 placed = position + normal * GROUND_OFFSET;
    if (joins && (placed - _sections[static_cast<size_t>(lastIndex)].position).SqrMagnitude() < MIN_SQR_DISTANCE)
        return lastIndex;

    const int index = _nextIndex;
    Section& s = _sections[static_cast<size_t>(index)];
    s.position = placed;
    s.normal = normal;
    s.colour = colour;
    s.colour.a = colour.a * MAX_OPACITY;
    s.used = true;
    s.left = s.right = placed;
    s.lastIndex = -1;
    if (joins) {
        Section& last = _sections[static_cast<size_t>(lastIndex)];
        // Across the strip: perpendicular to the step from the last section and to the normal.
        // A step along the normal has no across direction of its own; the last one's serves.
        Vector3 across = Vector3::Cross(placed - last.position, normal).Normalized();
        if (across == Vector3::Zero()) across = (last.left - last.right).Normalized();
        const Vector3 half = across * (MARK_WIDTH * 0.5f);
        s.left = placed + half;
        s.right = placed - half;
        // The first section of a strip takes the direction of the second.
        if (last.lastIndex == -1) {
            last.left = last.position + half;
            last.right = last.position - half;
        }
        s.previousLeft = last.left;
        s.previousRight = last.right;
        s.previousColour = last.colour;
        s.lastIndex = lastIndex;
    }
    _nextIndex = (_nextIndex + 1) % MAX_MARKS;
    ++_marksWritten;
    _dirty = true;
    return index;
}

void Skidmarks::UpdateMesh() {
    if (!_dirty) return;
    _dirty = false;
    std::vector<Vector3> vertices(static_cast<size_t>(MAX_MARKS) * 4);
    std::vector<Color> colours(static_cast<size_t>(MAX_MARKS) * 4);
    std::vector<Vector3> normals(static_cast<size_t>(MAX_MARKS) * 4);
    std::vector<int32_t> triangles;
    triangles.reserve(static_cast<size_t>(MAX_MARKS) * 12);
    // Bounds around the quads only: the collapsed vertices of quad-less sections draw nothing.
    bool any = false;
    platform::Bounds bounds;
    for (int i = 0; i < MAX_MARKS; ++i) {
        const Section& s = _sections[static_cast<size_t>(i)];
        const auto v = static_cast<size_t>(i) * 4;
        if (!s.used || s.lastIndex == -1) {
            // No quad: the four vertices collapse onto the section (or the origin) unused.
            for (size_t k = 0; k < 4; ++k) vertices[v + k] = s.position;
            continue;
        }
        vertices[v + 0] = s.previousLeft;
        vertices[v + 1] = s.previousRight;
        vertices[v + 2] = s.left;
        vertices[v + 3] = s.right;
        colours[v + 0] = colours[v + 1] = s.previousColour;
        colours[v + 2] = colours[v + 3] = s.colour;
        for (size_t k = 0; k < 4; ++k) {
            normals[v + k] = s.normal;
            if (!any) bounds = platform::Bounds(vertices[v + k], Vector3::Zero());
            any = true;
            bounds.Encapsulate(vertices[v + k]);
        }
        const auto a = static_cast<int32_t>(v);
        // Two triangles facing along the section's normal, then the same two facing the other
        // way: callers give the normal of either side (a trike gives world down), and the
        // marks must show from above either way.
        const int32_t quad[12] = {a, a + 2, a + 3, a, a + 3, a + 1, a, a + 3, a + 2, a, a + 1, a + 3};
        triangles.insert(triangles.end(), quad, quad + 12);
    }
    _mesh->SetVertices(std::move(vertices));
    _mesh->SetNormals(std::move(normals));
    _mesh->SetColors(std::move(colours));
    _mesh->SetTriangles(std::move(triangles), 0, false);
    _mesh->SetBounds(bounds);
}

platform::Bounds Skidmarks::WorldBounds() const {
    const platform::Bounds local = _mesh->GetBounds();
    const platform::Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    platform::Bounds out(m.MultiplyPoint(local.Min()), Vector3::Zero());
    out.Encapsulate(m.MultiplyPoint(local.Max()));
    return out;
}
