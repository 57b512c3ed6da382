// A pointer script: a file that says, frame by frame, what the primary pointer does, for
// runs nobody touches (a headless drive, a screenshot under Xvfb). ScriptedPointer is an
// input source that wraps another one (the window, or none headless): it passes the other
// source's keys, screen size and window events through and replaces the pointer by the
// script's.
//
// The file is text, one step a line; blank lines and lines starting with '#' are skipped:
//
//   # frame  action   x     y      (x, y: shares of the screen width and height,
//   0        press    0.5   0.3     0 to 1, origin at the bottom-left corner)
//   120      move     0.62  0.3
//   300      release
//
// A step happens at the poll of its frame (frame 0 is the first frame); steps come in
// frame order, and a frame may hold several (a press and a release in one frame are a
// tap). A bad line is refused with the file, the line number and the problem.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_source.h"

namespace platform {

class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class PointerAction { Press, Move, Release };

struct PointerStep {
    int64_t frame = 0;
    PointerAction action = PointerAction::Move;
    /// Shares of the screen width and height (unused by Release).
    float x = 0.5f;
    float y = 0.5f;
};

/// Parses a script's text; `name` names it in errors. Throws InputScriptError.
std::vector<PointerStep> ParsePointerScript(std::string_view text, const std::string& name);
/// Reads and parses a script file (at most 1 MiB). Throws InputScriptError.
std::vector<PointerStep> ReadPointerScript(const std::filesystem::path& path);

class ScriptedPointer : public InputSource {
public:
    /// `base` (may be nullptr) must outlive this source.
    ScriptedPointer(InputSource* base, std::vector<PointerStep> steps);

    InputFrame Poll() override;

private:
    InputSource* _base = nullptr;
    std::vector<PointerStep> _steps;
    size_t _next = 0;
    int64_t _frame = 0;
    // The pointer between polls: where it is (shares of the screen) and whether it is down.
    float _x = 0.5f;
    float _y = 0.5f;
    bool _held = false;
};

}  // namespace platform
