// The mesh builder's planning and its two entry points: a full build of a track's
// template copies and an incremental update that keeps every copy whose plan has not
// changed. The curves are placed at the start of their stretch of path, the sequence of
// copies along the path is planned (template, path section, stretch factor, end faces to
// drop, spacing-group positions), and the copies are then made, reused or removed.
// Tools only: the game loads copies built in advance and never calls these.
//
// RacetrackMeshBuilder derives from RacetrackMeshWarp (the making of one copy), so that
// one class name reaches every operation of the builder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/matrix4x4.h"
#include "platform/scene/scene_object.h"
#include "track/racetrack.h"
#include "track/racetrack_curve.h"
#include "track/racetrack_path.h"
#include "track/racetrack_path_section.h"
#include "track_mesh/racetrack_builder_mesh.h"
#include "track_mesh/racetrack_mesh_info_cache.h"
#include "track_mesh/racetrack_mesh_template.h"
#include "track_mesh/racetrack_template_copy.h"

using RacetrackSpacingGroupStates =
    std::array<RacetrackSpacingGroupState, RacetrackTemplateCopyParams::MaxSpacingGroups>;

/// The plans of a track's copies, made one at a time as they are read. Each begin()
/// starts a fresh enumeration from the first curve; an iterator cannot be rewound.
/// The curves, path and cache must outlive the enumeration.
class RacetrackTemplateCopyPlans {
public:
    class Planner;

    class Iterator {
    public:
        using value_type = std::shared_ptr<RacetrackTemplateCopyParams>;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::input_iterator_tag;

        Iterator() = default;
        const value_type& operator*() const { return _current; }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return _current == other._current; }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        friend class RacetrackTemplateCopyPlans;
        explicit Iterator(std::shared_ptr<Planner> planner);

        std::shared_ptr<Planner> _planner;
        value_type _current;
    };

    RacetrackTemplateCopyPlans(std::vector<RacetrackCurve*> curves, std::shared_ptr<const RacetrackPath> path,
                               RacetrackMeshInfoCache& meshCache, bool removeInternalFaces)
        : _curves(std::move(curves)),
          _path(std::move(path)),
          _meshCache(&meshCache),
          _removeInternalFaces(removeInternalFaces) {}

    /// Plans the first copy; throws std::runtime_error for a template that cannot be laid
    /// along the track (see RacetrackMeshBuilder::GetTemplateCopyParams).
    Iterator begin() const;
    Iterator end() const { return {}; }
    /// Reads the whole sequence into a list.
    std::vector<std::shared_ptr<RacetrackTemplateCopyParams>> ToList() const;

private:
    std::vector<RacetrackCurve*> _curves;
    std::shared_ptr<const RacetrackPath> _path;
    RacetrackMeshInfoCache* _meshCache = nullptr;
    bool _removeInternalFaces = false;
};

/// What a build or an update did to a track's copies.
struct RacetrackBuildCounts {
    /// Copies made afresh.
    int Created = 0;
    /// Copies kept as they were (only placed again).
    int Reused = 0;
    /// Copies kept whose spaced items alone were made again.
    int SpacedItemsOnly = 0;
    /// Copies destroyed: every old one in a build, the stale ones in an update.
    int Removed = 0;
};

class RacetrackMeshBuilder : public RacetrackMeshWarp {
public:
    /// The indices of the curves under the start and the end of a path section.
    struct CurveRange {
        int StartIndex = 0;
        int EndIndex = 0;
    };

    /// Called with the number of copies handled so far and the number planned, once
    /// before the first and after each one.
    using Progress = std::function<void(int done, int total)>;

    /// Rebuilds every copy of the track: its curves, path, local-to-world matrix,
    /// RemoveInternalFaces and the shared mesh cache.
    static RacetrackBuildCounts Build(Racetrack& track, bool generateSecondaryUVs = false,
                                      const Progress& progress = {});
    /// Positions the curves, plans every copy, then destroys the old copies and makes the
    /// planned ones. A plan that cannot be made (a template of length 0, for one) throws
    /// before anything is destroyed. The host services in use are put back afterwards,
    /// also when a step throws.
    static RacetrackBuildCounts Build(const std::vector<RacetrackCurve*>& curves,
                                      const std::shared_ptr<const RacetrackPath>& path,
                                      const platform::Matrix4x4& worldFromTrack, bool removeInternalFaces,
                                      bool generateSecondaryUVs, RacetrackMeshInfoCache& meshCache,
                                      const Progress& progress = {});

    /// Installs the runtime host services (and leaves them installed), updates the track's
    /// copies and stores the message in its LastUpdateMsg.
    static RacetrackBuildCounts Update(Racetrack& track, const Progress& progress = {});
    /// Reuses every existing copy whose template and plan hash match a planned copy
    /// (re-placed, its spaced items made again when only their hash differs), makes the
    /// others and destroys the copies left over. msg = "{created} template copies
    /// created, {reused} unmodified, {spaced} spaced items only".
    static RacetrackBuildCounts Update(const std::vector<RacetrackCurve*>& curves,
                                       const std::shared_ptr<const RacetrackPath>& path,
                                       const platform::Matrix4x4& worldFromTrack, bool removeInternalFaces,
                                       RacetrackMeshInfoCache& meshCache, std::string& msg,
                                       const Progress& progress = {});

    /// Places each curve's object at the segment where the curve starts (announcing its
    /// transform and the curve to the host first) and sets each curve's Index.
    static void PositionCurves(const std::vector<RacetrackCurve*>& curves, const RacetrackPath& path);

    /// The plans of the track's copies, lazily. A curve that is a jump, or comes before
    /// the first curve naming a template, gets none; a template that measures length 0,
    /// or too short to advance along the track, or an object named as a template that is
    /// none, stops the enumeration with std::runtime_error naming it.
    static RacetrackTemplateCopyPlans GetTemplateCopyParams(const std::vector<RacetrackCurve*>& curves,
                                                            const std::shared_ptr<const RacetrackPath>& path,
                                                            RacetrackMeshInfoCache& meshCache,
                                                            bool removeInternalFaces);

    /// Makes the states of the template's spacing groups (on its active objects, root
    /// included) active, and the others inactive; a group that was already active keeps
    /// its position, a newly active one starts at meshZOffset. Groups with an index
    /// outside 0 to 15 or a spacing below segmentLength are skipped.
    static void ActivateTemplateSpacingGroups(const RacetrackMeshTemplate& t,
                                              RacetrackSpacingGroupStates& spacingGroups, float meshZOffset,
                                              float segmentLength);

    /// Destroys, through the host, the object of every copy under the curves' objects;
    /// returns how many.
    static int DeleteTemplateCopies(const std::vector<RacetrackCurve*>& curves);

    using RacetrackMeshWarp::CreateMeshTemplateCopy;
    /// Makes the copy with the plan's two hashes.
    static platform::SceneObject& CreateMeshTemplateCopy(const RacetrackTemplateCopyParams& p,
                                                         RacetrackMeshInfoCache& meshCache, bool generateSecondaryUVs,
                                                         const platform::Matrix4x4& worldFromTrack);

    /// The curves under the section's start and under its end, the end taken just before
    /// EndZ (at EndCurveLookupZ), as for a newly made copy, so a copy ending exactly where
    /// a curve ends belongs to that curve whether it was made or reused.
    static CurveRange GetCurveRange(const RacetrackPathSection& section);

    /// One warning per arc whose length is not a whole number of segments (the path
    /// rounds it, the planner does not), naming the curve.
    static std::vector<std::string> SegmentGridWarnings(const std::vector<RacetrackCurve*>& curves,
                                                        float segmentLength);
};
