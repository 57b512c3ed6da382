// game: the state that outlives scenes (Globals, the save file), the level flow and the
// race controller. Not for the rules of the race itself (race/) or the screens (ui/).
//
// This file: Kernel::HyperModel, the base of small designer-made data objects that the
// game keeps as JSON model files in the data directory ("<object name>.save"). A model
// is a data component on a template root (a data asset, referenced as "@file"); its
// object's name names the file. Only members flagged SaveMeAttribute are written.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/storage/json_model.h"

namespace Kernel {

/// Flag of the field reflection that marks the members a model file persists.
inline constexpr unsigned SaveMeAttribute = platform::kFieldSaveMe;

class HyperModel : public platform::Component {
public:
    /// Designer-set identifier; never written to the model file.
    std::string Id;

    template <class V> void Fields(V& v) { v("Id", Id); }

    /// Sets every field to its default; the base has none.
    virtual void Reset() {}

    /// The model's fields through the field visitors of its file: a subclass passes each to
    /// its Fields, so the one field list also drives the model file.
    virtual void VisitModel(platform::FieldWriter& writer) = 0;
    virtual void VisitModel(platform::FieldReader& reader) = 0;

    // Operations for tools and tests that prepare model data; the game itself never calls them.
    /// Id = a new random GUID in its 36-character text form.
    void GenerateIdButton();
    void ResetButton() { Reset(); }
    /// Logs "Saving scriptable object to " + the path, then writes the model file.
    void SaveToFile();
    /// Logs "Loading scriptable object from " + the path, then reads the model file.
    void LoadFromFile();
    /// Logs "Object path: " + the path.
    void PrintPath();

    /// A model is data: it takes no part in the frame passes.
    bool IsBehaviour() const override { return false; }
};

}  // namespace Kernel
