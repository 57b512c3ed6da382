// The track tool's progress line: "building copies 120/480" while a build or update works.
// On a terminal the line is rewritten in place (a carriage return before each new state);
// into a file or a pipe each state is a plain line of its own, so a log stays readable.
#pragma once

#include <cstdio>
#include <string>

class ProgressLine {
public:
    /// Writes to out; rewrites in place when inPlace (on a terminal), plain lines otherwise.
    ProgressLine(std::FILE* out, bool inPlace) : _out(out), _inPlace(inPlace) {}
    /// Writes to out, in place when out is a terminal.
    explicit ProgressLine(std::FILE* out);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    /// Ends an unfinished line, so that what follows starts on a line of its own.
    ~ProgressLine() { Finish(); }

    /// Shows "what done/total". Plain lines are written only when the tenth of the work
    /// done changes (and at the end), so a long build does not fill a log.
    void Show(const std::string& what, int done, int total);
    /// Writes a line of its own (a step's result), ending an open line first.
    void Line(const std::string& text);
    /// Ends the line in place with a newline; nothing when nothing is open.
    void Finish();

private:
    std::FILE* _out = nullptr;
    bool _inPlace = false;
    bool _open = false;
    // The kind of work and the tenth of it last written as a plain line; −1 before the first.
    std::string _lastWhat;
    int _lastTenth = -1;
    size_t _shownWidth = 0;
};
