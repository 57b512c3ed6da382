// game: SceneWrapper, a scene named the way the scene service knows it ("Level 1" is the
// file scenes/Level 1.json under the asset directory). The level loader's lists hold them.
#pragma once

#include <string>

struct SceneWrapper {
    std::string sceneName;

    template <class V> void Fields(V& v) { v("sceneName", sceneName); }
};
