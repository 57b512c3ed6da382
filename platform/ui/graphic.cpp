/*
 * Finds a graphic's rectangle on its own object, looked up at each call.
 */
#include "platform/ui/graphic.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

RectTransform* UIGraphic::Rect() const { return GetSceneObject().GetComponent<RectTransform>(); }

}  // namespace platform
