/*
 * Filters a triangle index list in one pass: each triangle's corners are carried into template
 * space and tested against the cutoffs, and the survivors are packed into a buffer reused between
 * calls.
 */
#include "track_mesh/racetrack_mesh_internal_face_remover.h"

RacetrackMeshInternalFaceRemover::RacetrackMeshInternalFaceRemover(std::vector<platform::Vector3> vertices,
                                                                   const platform::Matrix4x4& transform,
                                                                   bool removeStartFaces, bool removeEndFaces,
                                                                   float startZCutoff, float endZCutoff)
    : _vertices(std::move(vertices)),
      _transform(transform),
      _removeStartFaces(removeStartFaces),
      _removeEndFaces(removeEndFaces),
      _startZCutoff(startZCutoff),
      _endZCutoff(endZCutoff) {}

const std::vector<int32_t>& RacetrackMeshInternalFaceRemover::Apply(const std::vector<int32_t>& triangles) {
    _result.assign(triangles.size(), 0);
    size_t n = 0;
    // One or two leftover indices at the end are never read; a list of 7 yields at most 6, so the
    // shortened buffer is returned.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k)
            _triVerts[k] = _transform.MultiplyPoint3x4(_vertices.at(static_cast<size_t>(triangles[i + k])));
        bool drop = false;
        // All three corners must pass: with a cutoff of 0.001, z values 0, 0, 0 drop the triangle,
        // while 0, 0, 5 keep it as part of a side.
        if (_removeStartFaces)
            drop =
                _triVerts[0].z <= _startZCutoff && _triVerts[1].z <= _startZCutoff && _triVerts[2].z <= _startZCutoff;
        if (_removeEndFaces && !drop)
            drop = _triVerts[0].z >= _endZCutoff && _triVerts[1].z >= _endZCutoff && _triVerts[2].z >= _endZCutoff;
        if (!drop) {
            for (size_t k = 0; k < 3; ++k) _result[n + k] = triangles[i + k];
            n += 3;
        }
    }
    if (n == triangles.size()) return triangles;
    _result.resize(n);
    return _result;
}
