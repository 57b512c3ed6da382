/*
 * Translates between objects and slash-separated paths in both directions. The reader descends one
 * level per part, matching siblings by exact name and by position among namesakes; the writer
 * climbs the parents and adds an index only where names repeat. Both count namesakes from 0 in
 * list order, which is what lets a written path be read back.
 */
#include "platform/scene/object_path.h"

#include <charconv>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace platform {

SceneObject* FindObjectByPath(const std::vector<SceneObject*>& roots, const std::string& path) {
    SceneObject* current = nullptr;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        int wanted = 0;
        // The brackets are cut off only when everything between them parses as an int: "Zone[2]"
        // looks for the third "Zone", while "Zone[]" and "Zone[2x]" stay whole names. "Zone[-1]"
        // parses too, but no count ever equals it, so it finds nothing.
        if (!part.empty() && part.back() == ']') {
            size_t open = part.rfind('[');
            if (open != std::string::npos) {
                const char* first = part.data() + open + 1;
                const char* last = part.data() + part.size() - 1;
                int index = 0;
                const auto [end, ec] = std::from_chars(first, last, index);
                if (ec == std::errc() && end == last && first != last) {
                    wanted = index;
                    part.resize(open);
                }
            }
        }
        std::vector<SceneObject*> candidates;
        if (!current) candidates = roots;
        else
            for (Transform* c : current->GetTransform().Children()) candidates.push_back(&c->GetSceneObject());
        SceneObject* next = nullptr;
        int seen = 0;
        // The counter moves only on a name match, so it counts namesakes rather than siblings.
        for (SceneObject* c : candidates)
            if (c->Name() == part && seen++ == wanted) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string::npos) return current;
        start = slash + 1;
    }
}

std::string ObjectPath(const SceneObject& target) {
    std::vector<std::string> parts;
    for (const Transform* t = &target.GetTransform(); t; t = t->Parent()) {
        const SceneObject& o = t->GetSceneObject();
        std::vector<Transform*> siblings;
        // A root without a scene gets an empty list, so its name is written without an index.
        if (t->Parent()) siblings = t->Parent()->Children();
        else if (Scene* s = o.GetScene())
            for (SceneObject* r : s->RootObjects()) siblings.push_back(&r->GetTransform());
        int index = 0, count = 0;
        for (Transform* s : siblings) {
            if (s->GetSceneObject().Name() != o.Name()) continue;
            if (s == t) index = count;
            ++count;
        }
        parts.push_back(count > 1 ? o.Name() + "[" + std::to_string(index) + "]" : o.Name());
    }
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
    return path;
}

}  // namespace platform
