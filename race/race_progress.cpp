/*
 * Ranks the racers by the nearest of a set of points sampled along the track. Start gathers the
 * racers and the points; each Update then finds every racer's nearest point, sends a player who
 * went backwards to the road, sorts the racers and hands out places. The order matters, because
 * both the backward check and the sort read the bestIndex found by the search.
 */
#include "race/race_progress.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "track/racetrack_enums.h"
#include "util/int_ex.h"

TRIKE_COMPONENT(RaceProgress);

void RaceProgress::Start() {
    platform::World& world = GetWorld();
    _track = world.FindObjectOfType<Racetrack>();
    _competitors.clear();
    // Racers are gathered here and Update only removes them, so one created later is not ranked.
    for (RaceCompetitor* c : world.FindObjectsOfType<RaceCompetitor>()) _competitors.emplace_back(c);
    Racetrack* track = _track.Get();
    if (!track) {
        SetEnabled(false);
        platform::Log::Error("Racetrack is not found");
        return;
    }
    // At least 1, since a step of 0 would keep the sampling loop below from ending.
    const int step = std::max(1, segmentSampling);
    const auto& segments = track->Segments();
    _points.clear();
    for (std::size_t i = 0; i < segments.size(); i += static_cast<std::size_t>(step)) _points.push_back(segments[i]);
    _loop = track->MeshOverrun == RacetrackMeshOverrunOption::Loop;
}

bool RaceProgress::MovedBack(int lastIndex, int bestIndex) const {
    if (bestIndex >= lastIndex) return false;
    if (!_loop) return true;
    const int count = static_cast<int>(_points.size());
    // On a loop the shorter way round decides: with 100 points, going from 98 to 2 is 96 back or 4
    // forward, so it counts as forward, while 50 to 45 is 5 back or 95 forward and counts as back.
    return lastIndex - bestIndex < bestIndex + count - lastIndex;
}

void RaceProgress::Update() {
    Racetrack* track = _track.Get();
    if (!track) return;
    ++currentFrame;
    // Racers destroyed since the last frame leave the ranking.
    _competitors.erase(std::remove_if(_competitors.begin(), _competitors.end(),
                                      [](const platform::Ref<RaceCompetitor>& c) { return !c; }),
                       _competitors.end());
    for (const auto& ref : _competitors) {
        RaceCompetitor& c = *ref;
        c.lastIndex = c.bestIndex;
        // The search starts from the range limit, so a racer with no point nearer than
        // maxDistanceToCheck keeps its previous index, segment and distance.
        c.minDistanceToSegmentSqr = maxDistanceToCheck * maxDistanceToCheck;
    }
    const float spacing = track->SegmentLength * static_cast<float>(std::max(1, segmentSampling));
    for (std::size_t i = 0; i < _points.size(); ++i) {
        const RacetrackSegmentPtr& point = _points[i];
        for (const auto& ref : _competitors) {
            RaceCompetitor& c = *ref;
            const float d2 = (c.GetTransform().Position() - point->Position).SqrMagnitude();
            // The strict comparison keeps the earlier point when two are equally near.
            if (d2 < c.minDistanceToSegmentSqr) {
                c.minDistanceToSegmentSqr = d2;
                c.bestIndex = static_cast<int>(i);
                c.lastSegment = point;
                c.trackDistance = spacing * static_cast<float>(i);
            }
        }
    }
    for (const auto& ref : _competitors) {
        RaceCompetitor& c = *ref;
        if (c.isPlayer && MovedBack(c.lastIndex, c.bestIndex)) c.ReturnToTrack(c.lastSegment);
    }
    // Racers at the same point may come out in either order, as std::sort is not stable.
    std::sort(_competitors.begin(), _competitors.end(),
              [](const platform::Ref<RaceCompetitor>& a, const platform::Ref<RaceCompetitor>& b) {
                  return a->bestIndex > b->bestIndex;
              });
    for (std::size_t i = 0; i < _competitors.size(); ++i) {
        RaceCompetitor& c = *_competitors[i];
        // A finished racer keeps its last place but still takes up a slot in the order, so those
        // behind it are counted after it.
        if (c.isFinished) continue;
        const int place = static_cast<int>(i) + 1;
        if (c.isPlayer) {
            if (platform::UIText* label = playerPositionText.Get()) label->text = IntEx::ToOrdinal(place);
        }
        c.SetPosition(place, i == 0);
    }
}
