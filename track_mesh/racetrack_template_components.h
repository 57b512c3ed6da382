// The marker components of a mesh template: they sit on objects inside a template tree
// (under the object with the RacetrackMeshTemplate) and say how the mesh builder treats
// each subtree. A RacetrackContinuous subtree is bent vertex by vertex along the path so
// that consecutive copies join into one surface; a RacetrackSpaced subtree is copied
// rigidly at the distances of its nearest RacetrackSpacingGroup; a RacetrackUVGenerator
// asks for planar texture coordinates on the faces it selects. Template space: X across
// the road (negative on the left), Y up, Z along the road; metres.
//
// All fields are configuration read from the template's scene file. These components
// never run; they are read by the builder in the editing tools only.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/vector2.h"
#include "platform/fields/enum_names.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"

/// A subtree bent as a whole along the path, vertex by vertex.
class RacetrackContinuous : public platform::Behaviour {
public:
    /// Read from and written to the template's scene file, but no code reads it: which end
    /// faces a copy drops follows the track's RemoveInternalFaces and each curve's options.
    bool RemoveInternalFaces = true;
    /// Template-space distance (metres) from the first and last z within which a triangle
    /// counts as an end cap.
    float InternalFaceZThreshold = 0.001f;

    template <class V> void Fields(V& v) {
        v("RemoveInternalFaces", RemoveInternalFaces);
        v("InternalFaceZThreshold", InternalFaceZThreshold);
    }
};

/// A subtree copied rigidly at regular distances along the path.
class RacetrackSpaced : public platform::Behaviour {
public:
    /// Keep each copy upright in track space (no pitch or bank), heading kept.
    bool IsVertical = false;
    /// Largest bank of the road (degrees) at which a copy is still placed.
    float MaxZAngle = 90;
    /// Largest pitch of the road (degrees) at which a copy is still placed.
    float MaxXAngle = 90;
    /// Move each copy sideways with the road's widening.
    bool ApplyWidening = false;

    template <class V> void Fields(V& v) {
        v("IsVertical", IsVertical);
        v("MaxZAngle", MaxZAngle);
        v("MaxXAngle", MaxXAngle);
        v("ApplyWidening", ApplyWidening);
    }
};

/// How far apart the spaced items below it are set: each item takes a slot of
/// SpacingBefore + SpacingAfter metres of path and sits SpacingBefore into its slot.
class RacetrackSpacingGroup : public platform::Behaviour {
public:
    /// Group number, 0 to 15; groups of one number share their running position across
    /// consecutive templates.
    int Index = 0;
    /// Free path before each item, metres.
    float SpacingBefore = 10;
    /// Free path after each item, metres.
    float SpacingAfter = 10;

    /// The length of one slot, metres.
    float Spacing() const { return SpacingBefore + SpacingAfter; }
    /// A new group (not in any scene) with the same three values.
    std::unique_ptr<RacetrackSpacingGroup> Clone() const;

    template <class V> void Fields(V& v) {
        v("Index", Index);
        v("SpacingBefore", SpacingBefore);
        v("SpacingAfter", SpacingAfter);
    }
};

/// Which faces a RacetrackUVGenerator selects, by the way they face.
enum class RacetrackUVGenerationSide { Top = 0, Bottom = 1, TopAndBottom = 2 };
TRIKE_ENUM_NAMES(RacetrackUVGenerationSide, Top, Bottom, TopAndBottom);

/// Planar texture coordinates for the faces of its object's mesh that use one of its
/// materials and face up (or down) within MaxAngle of the vertical: u runs across the
/// road, v along the path, so a texture continues seamlessly from copy to copy.
class RacetrackUVGenerator : public platform::Behaviour {
public:
    /// Faces drawn with one of these materials (the same material objects as the
    /// renderer's) get generated coordinates.
    std::vector<std::shared_ptr<platform::Material>> Materials;
    RacetrackUVGenerationSide Side = RacetrackUVGenerationSide::Top;
    /// Largest angle between a face's normal and the vertical, degrees.
    float MaxAngle = 30;
    /// Metres per texture repeat across (x) and along (y) the road.
    platform::Vector2 Scale = platform::Vector2(1, 1);
    /// Added to the coordinates after scaling.
    platform::Vector2 Offset;
    /// Rotation of the coordinate frame, degrees.
    float Rotation = 0;

    template <class V> void Fields(V& v) {
        v("Materials", Materials);
        v("Side", Side);
        v("MaxAngle", MaxAngle);
        v("Scale", Scale);
        v("Offset", Offset);
        v("Rotation", Rotation);
    }
};
