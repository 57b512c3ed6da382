// game: reading and writing JSON model files of HyperModel objects (see hyper_model.h).
// The file is "<object name>.save" in the data directory: one JSON object of the members
// flagged SaveMeAttribute. Problems are logged naming the file and never thrown: a model
// that cannot be read keeps its reset values, one that cannot be written keeps its file.
#pragma once

#include <string>

#include "game/hyper_model.h"

namespace Kernel {

class SaveMeEx {
public:
    /// The data directory combined with the object's name + ".save"; empty when the name
    /// cannot name a file there (the reason is logged by SaveMe and LoadMe).
    static std::string GetSavePath(const HyperModel& obj);
    /// Writes the flagged members, replacing the file whole.
    static void SaveMe(HyperModel& obj);
    /// Resets the object, then overwrites its flagged members from the file if there is one.
    /// A file that is not valid JSON, or a member of the wrong type or out of range, logs one
    /// warning naming the file and leaves the object at its reset values.
    static void LoadMe(HyperModel& obj);
};

}  // namespace Kernel
