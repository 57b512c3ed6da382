/*
 * Turns script text into a list of pointer steps and plays them back over another input source.
 * Parsing checks each line completely before storing its step, and the first bad line throws, so
 * no partial list is returned. Playback relies on the frame order that parsing enforces: a cursor
 * moves forward through the steps and never goes back.
 */
#include "platform/input/input_script.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <sstream>

#include "platform/fields/quote.h"
#include "platform/storage/file_io.h"

namespace platform {
namespace {

constexpr size_t kMaxScriptBytes = 1 << 20;
// Frames a script may reach: far beyond any run, and safe to count in 64 bits.
constexpr int64_t kMaxScriptFrame = 100000000;

// strtof rather than from_chars: libc++ 13 has no floating-point from_chars. NaN fails the range test.
bool ParseShare(const std::string& word, float& out) {
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    // The whole word must be consumed, so "0.5x" is refused; an overflow such as "1e999" becomes
    // infinity and fails the range test.
    return end == word.c_str() + word.size() && out >= 0.0f && out <= 1.0f;
}

}  // namespace

std::vector<PointerStep> ParsePointerScript(std::string_view text, const std::string& name) {
    std::vector<PointerStep> steps;
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Always throws, so the code after each check can rely on it, such as reading w[1] once
        // the word count is known.
        auto fail = [&](const std::string& problem) {
            throw InputScriptError(fmt::format("{} line {}: {}", ShownPath(name), lineNumber, problem));
        };
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '#') continue;
        PointerStep step;
        const char* end = w[0].data() + w[0].size();
        // "12.5" stops at the dot and leaves ptr short of end, and a number too large for 64 bits
        // sets ec; both are refused.
        if (const auto [ptr, ec] = std::from_chars(w[0].data(), end, step.frame);
            ec != std::errc() || ptr != end || step.frame < 0 || step.frame > kMaxScriptFrame)
            fail(fmt::format("frame {} is not a whole number from 0 to {}", Quoted(w[0]), kMaxScriptFrame));
        if (!steps.empty() && step.frame < steps.back().frame)
            fail(fmt::format("frame {} comes before the previous step's frame {}", step.frame, steps.back().frame));
        if (w.size() < 2) fail("a step needs an action (press, move or release)");
        const std::string& action = w[1];
        // Counts every word on the line, frame and action included, so a trailing remark after a
        // step is refused too.
        size_t wanted = 4;
        if (action == "press") step.action = PointerAction::Press;
        else if (action == "move") step.action = PointerAction::Move;
        else if (action == "release") step.action = PointerAction::Release, wanted = 2;
        else fail("unknown action " + Quoted(action) + " (press, move or release)");
        if (w.size() != wanted)
            fail(wanted == 2 ? "release takes no position"
                             : action + " needs x and y, shares of the screen from 0 to 1");
        if (wanted == 4 && (!ParseShare(w[2], step.x) || !ParseShare(w[3], step.y)))
            fail(fmt::format("position {} {} is not two shares of the screen from 0 to 1", Quoted(w[2]), Quoted(w[3])));
        steps.push_back(step);
    }
    return steps;
}

std::vector<PointerStep> ReadPointerScript(const std::filesystem::path& path) {
    const ReadResult read = ReadFile(path, kMaxScriptBytes);
    if (!read.Ok()) throw InputScriptError(read.error);
    const std::vector<uint8_t>& bytes = *read.bytes;
    return ParsePointerScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                              path.string());
}

ScriptedPointer::ScriptedPointer(InputSource* base, std::vector<PointerStep> steps)
    : _base(base), _steps(std::move(steps)) {}

InputFrame ScriptedPointer::Poll() {
    InputFrame frame = _base ? _base->Poll() : InputFrame{};
    // The loop below only ever sets these flags, so the base source's own values must be cleared
    // first.
    frame.pointerWentDown = false;
    frame.pointerWentUp = false;
    // Applies every step that is due. With a press and a release both at frame 0, the first poll
    // reports both edges and ends not held.
    for (; _next < _steps.size() && _steps[_next].frame <= _frame; ++_next) {
        const PointerStep& step = _steps[_next];
        if (step.action != PointerAction::Release) {
            _x = step.x;
            _y = step.y;
        }
        // A press while already down only moves the pointer, and a release while up does nothing,
        // so edges are reported only on real changes.
        if (step.action == PointerAction::Press && !_held) {
            _held = true;
            frame.pointerWentDown = true;
        } else if (step.action == PointerAction::Release && _held) {
            _held = false;
            frame.pointerWentUp = true;
        }
    }
    // Advances after the steps are applied, so the first poll plays frame 0.
    ++_frame;
    frame.pointerHeld = _held;
    // Shares are scaled by this frame's size, so x 0.5 is pixel 270 on a 540 wide screen and
    // follows a resize.
    frame.pointerPosition =
        Vector2(_x * static_cast<float>(frame.screenWidth), _y * static_cast<float>(frame.screenHeight));
    return frame;
}

}  // namespace platform
