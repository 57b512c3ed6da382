// The files the track tool writes (a preview picture, a scene) replace their target whole:
// a new file is written beside it and renamed over it. That is right for a regular file,
// and wrong for anything else that may stand at the path: a device such as /dev/full, a
// named pipe or a directory would be swapped out for a plain file, or the rename fails
// after all the work. The tool checks its output paths first and refuses those.
#pragma once

#include <string>

/// Empty when the tool may write path: nothing exists there yet (its directory is checked
/// by the write itself), or a regular file (or a link to one) does. Else the one-line
/// reason, naming the path.
std::string CheckOutputFile(const std::string& path);
