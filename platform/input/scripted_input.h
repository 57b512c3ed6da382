// An input source driven by code: tests and the autopilot say what the pointer and
// keys do, and the next frame's poll reports it. Between two polls any number of
// calls may happen; a press and a release before the same poll make one tap (went
// down and went up in the same frame, not held afterwards).
//
//   ScriptedInput input;
//   world.GetSystem<Input>().SetSource(&input);   // the engine start-up takes it as an option
//   input.SetPointerPosition({270, 480});
//   input.Press();     // next frame: went down, held
//   loop.Step(dt);
//   input.Release();   // next frame: went up, not held
#pragma once

#include "platform/input/input_source.h"

namespace platform {

class ScriptedInput : public InputSource {
public:
    /// Moves the primary pointer (screen pixels, origin bottom-left).
    void SetPointerPosition(Vector2 pixels) { _frame.pointerPosition = pixels; }
    /// The primary pointer goes down (nothing if it is already down).
    void Press();
    /// The primary pointer goes up (nothing if it is not down).
    void Release();
    /// The key goes down or up; KeyCode::None and repeats of the current state are ignored.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    /// Screen size in pixels from the next frame on. Throws std::invalid_argument when
    /// either side is not positive.
    void SetScreenSize(int width, int height);

    InputFrame Poll() override;

private:
    // The record the next poll returns; its went-down and went-up marks are cleared by the poll.
    InputFrame _frame;
};

}  // namespace platform
