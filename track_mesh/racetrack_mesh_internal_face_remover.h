// Drops the end caps of a continuous template copy where it joins a neighbour: the
// triangles whose three corners all lie within a threshold of the template's first (or
// last) z, judged on the undeformed template-space positions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/matrix4x4.h"
#include "platform/core/vector3.h"

class RacetrackMeshInternalFaceRemover {
public:
    /// vertices: the source mesh's undeformed positions; transform: mesh-local → template
    /// space; a triangle whose corners all lie at or below startZCutoff (at or above
    /// endZCutoff) is a start (end) cap.
    RacetrackMeshInternalFaceRemover(std::vector<platform::Vector3> vertices, const platform::Matrix4x4& transform,
                                     bool removeStartFaces, bool removeEndFaces, float startZCutoff, float endZCutoff);

    /// One sub-mesh's triangle list (three indices per triangle) with the caps left out,
    /// the other triangles in order. Returns the very list given when nothing is dropped,
    /// otherwise the remover's own result list, valid until the next call.
    const std::vector<int32_t>& Apply(const std::vector<int32_t>& triangles);

private:
    std::vector<platform::Vector3> _vertices;
    platform::Matrix4x4 _transform;
    bool _removeStartFaces = false;
    bool _removeEndFaces = false;
    float _startZCutoff = 0;
    float _endZCutoff = 0;
    std::vector<int32_t> _result;
    // Scratch storage for one triangle's template-space corners.
    std::array<platform::Vector3, 3> _triVerts{};
};
