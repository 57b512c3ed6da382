// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: PowerUp, the idle animation of pickups (coins and the like): bobbing up and
// down, spinning, growing with the distance from the camera and facing the camera.
// Degrees, metres, seconds.
#pragma once

#include "content/destroyable.h"
#include "platform/scene/component.h"

class PowerUp : public platform::Behaviour, public IDestroyable {
public:
    // Configuration.
    /// After every frame, turn to face the same way as the main camera.
    bool AlwaysFaceCamera = false;
    /// Bobbing frequency, radians per second.
    float frequency = 10;
    /// Bobbing amplitude in the object's local units.
    float amplitude = 0.3f;
    /// Spin about the local up, right and forward axes, degrees per second; only values
    /// above 0 spin.
    float rotationSpeed = 0;
    float rotationSpeedX = 0;
    float rotationSpeedZ = 0;
    /// Initial yaw per metre of world z (degrees per metre), so rows of pickups turn out of phase.
    float rotationOffsetToZ = 0;
    /// Bobbing phase time per metre of world z (seconds per metre).
    float amplitudeOffsetToZ = 0;
    /// Scale with the distance to the main camera: MinScale at MinDistance metres or
    /// closer, MaxScale at MaxDistance or farther, linear between.
    bool AutoScale = false;
    float MinDistance = 1;
    float MaxDistance = 10;
    float MinScale = 1.5f;
    float MaxScale = 5;

    template <class V> void Fields(V& v) {
        v("AlwaysFaceCamera", AlwaysFaceCamera);
        v("frequency", frequency);
        v("amplitude", amplitude);
        v("rotationSpeed", rotationSpeed);
        v("rotationSpeedX", rotationSpeedX);
        v("rotationSpeedZ", rotationSpeedZ);
        v("rotationOffsetToZ", rotationOffsetToZ);
        v("amplitudeOffsetToZ", amplitudeOffsetToZ);
        v("AutoScale", AutoScale);
        v("MinDistance", MinDistance);
        v("MaxDistance", MaxDistance);
        v("MinScale", MinScale);
        v("MaxScale", MaxScale);
    }

    /// Keeps the start height and world z, and turns by the yaw of that z.
    void Start() override;
    /// Bobs, spins and scales.
    void Update() override;
    /// Faces the camera's way (AlwaysFaceCamera).
    void LateUpdate() override;
    /// Stops all animation: the component disables itself. Runs when the obstacle it sits
    /// on breaks, and when it is destroyed.
    void OnDestroy() override;

private:
    // Local y (local units) and world z (metres) at start.
    float _startY = 0;
    float _startZ = 0;
};
