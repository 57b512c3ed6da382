/*
 * Walks the lists of a built frame to count items and batches; nothing is cached, so each call
 * reflects the lists as they stand.
 */
#include "platform/render/render_frame.h"

namespace platform {

int CameraView::BatchCount() const {
    int batches = 0;
    const DrawItem* previous = nullptr;
    for (const DrawItem& item : opaque) {
        if (previous == nullptr || previous->material != item.material) ++batches;
        previous = &item;
    }
    previous = nullptr;
    for (const DrawItem& item : transparent) {
        const bool effect = item.kind != DrawKind::Mesh && item.kind != DrawKind::StaticBatch;
        // Mesh materials A, A, B make two batches, while two sprites with the same null material
        // still make two.
        if (effect || previous == nullptr || previous->material != item.material || previous->kind != item.kind)
            ++batches;
        previous = &item;
    }
    return batches;
}

int RenderFrame::ItemCount() const {
    int n = 0;
    for (const CameraView& v : views) n += static_cast<int>(v.opaque.size() + v.transparent.size());
    return n;
}

int RenderFrame::BatchCount() const {
    int n = 0;
    for (const CameraView& v : views) n += v.BatchCount();
    return n;
}

}  // namespace platform
