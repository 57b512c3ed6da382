/*
 * Checks asset paths part by part and keeps the cache's two maps, by key and by object, in step.
 */
#include "platform/scene/asset_cache.h"

namespace platform {

bool AssetPathStaysBelow(const std::string& relative) {
    if (relative.empty() || relative[0] == '/' || relative.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (true) {
        const size_t slash = relative.find('/', start);
        // Compares whole parts, so "a/../b" is refused while "a..b/c" passes.
        if (relative.compare(start, slash == std::string::npos ? std::string::npos : slash - start, "..") == 0)
            return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

std::string AssetCache::TextOf(const void* asset) const {
    auto it = _textOf.find(asset);
    return it == _textOf.end() ? std::string() : it->second;
}

void AssetCache::Forget(const std::string& key) {
    auto it = _byKey.find(key);
    if (it == _byKey.end()) return;
    // Must precede the next erase, which invalidates the iterator and may release the asset.
    _textOf.erase(it->second.asset.get());
    _byKey.erase(it);
}

void AssetCache::Clear() {
    _byKey.clear();
    _textOf.clear();
}

}  // namespace platform
