/*
 * Progress goes out in one of two ways, fixed at construction: a line redrawn over itself that
 * stays open until Finish, or plain lines thinned by tenths.
 */
#include "app/trikerace_track/progress_line.h"

#include <fmt/format.h>
#include <unistd.h>

ProgressLine::ProgressLine(std::FILE* out) : _out(out), _inPlace(isatty(fileno(out)) != 0) {}

void ProgressLine::Show(const std::string& what, int done, int total) {
    const std::string text = fmt::format("{} {}/{}", what, done, total);
    if (_inPlace) {
        // Blanks over the rest of a longer line shown before.
        const size_t pad = _shownWidth > text.size() ? _shownWidth - text.size() : 0;
        std::fprintf(_out, "\r%s%s", text.c_str(), std::string(pad, ' ').c_str());
        std::fflush(_out);
        _shownWidth = text.size();
        _open = true;
        return;
    }
    // Widened so that done * 10 cannot overflow int: 47 of 480 gives 0, 48 gives 1; a zero total
    // counts as complete.
    const int tenth = total > 0 ? static_cast<int>(static_cast<long long>(done) * 10 / total) : 10;
    if (what == _lastWhat && tenth == _lastTenth) return;
    _lastWhat = what;
    _lastTenth = tenth;
    std::fprintf(_out, "%s\n", text.c_str());
}

void ProgressLine::Finish() {
    if (!_open) return;
    std::fputc('\n', _out);
    std::fflush(_out);
    _open = false;
    // The next line starts empty, so Show has nothing to blank out.
    _shownWidth = 0;
}

void ProgressLine::Line(const std::string& text) {
    Finish();
    std::fprintf(_out, "%s\n", text.c_str());
    std::fflush(_out);
}
