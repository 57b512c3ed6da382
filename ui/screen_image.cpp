/*
 * Registers ScreenImage as a component that scene files can use.
 */
#include "ui/screen_image.h"

#include "platform/scene/registry.h"

TRIKE_COMPONENT(ScreenImage);
