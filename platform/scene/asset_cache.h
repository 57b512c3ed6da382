// Assets by path: the files a scene file names by a path under the asset directory (meshes,
// materials, ...), each loaded once per world and shared by every field that names it, so
// two fields naming one path hold the same object and compare equal by pointer.
//
// The scene room knows no asset type. The room that owns a type reads its files in that
// type's field codec and records what it read here; the cache only maps keys to shared
// objects and objects back to the text a scene file names them by, which the scene writer
// uses to write such a field back as its reference. An asset from the cache is shared by
// everything that named it: change a copy, never the asset itself.
//
// A codec reaches the cache through the read and write contexts of a scene file
// (SceneRefResolver::Assets, SceneRefWriter::Assets in fields.h); model files and other
// readers without a world have none, and refuse asset references.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace platform {

/// True for a relative path with no ".." part, no empty first part and no NUL byte: joined
/// to a directory, it names something under that directory. Asset and template paths from
/// files must pass this before they are opened.
bool AssetPathStaysBelow(const std::string& relative);

class AssetCache {
public:
    /// The asset recorded under key when it is a T; nullptr when there is none or it is of
    /// another type.
    template <class T> std::shared_ptr<T> Find(const std::string& key) const {
        auto it = _byKey.find(key);
        if (it == _byKey.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(it->second.asset);
    }

    /// Records asset under key, with the text scene files name it by. A later Add with the
    /// same key replaces the entry (the earlier object keeps living in whatever holds it,
    /// but is written back inline from then on).
    template <class T> void Add(const std::string& key, std::string text, std::shared_ptr<T> asset) {
        Forget(key);
        _textOf[asset.get()] = text;
        _byKey[key] = Entry{std::type_index(typeid(T)), std::move(asset), std::move(text)};
    }

    /// The reference text of a recorded asset; empty for an object that came from no file.
    std::string TextOf(const void* asset) const;

    /// Number of entries.
    size_t Size() const { return _byKey.size(); }
    /// Forgets every entry (objects stay alive in what holds them).
    void Clear();

private:
    struct Entry {
        std::type_index type = std::type_index(typeid(void));
        std::shared_ptr<void> asset;
        std::string text;
    };
    void Forget(const std::string& key);

    std::unordered_map<std::string, Entry> _byKey;
    std::unordered_map<const void*, std::string> _textOf;
};

/// Where the asset paths of one scene file lead: the world's cache and the directory the
/// paths are relative to (the world's asset directory, else the scene file's own directory).
struct AssetPlace {
    AssetCache* cache = nullptr;
    std::string directory;

    /// The file a checked relative path names ("directory/relative").
    std::string FileOf(const std::string& relative) const { return directory + "/" + relative; }
};

}  // namespace platform
