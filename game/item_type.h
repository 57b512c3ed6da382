// game: ItemType, the kinds of item the rider earns.
#pragma once

#include "platform/fields/enum_names.h"

/// Only helmets and attachments are worn; the other kinds are announced when they unlock.
enum class ItemType { Trike = 0, Helmet = 1, Attachment = 2, Skin = 3, Perk = 4 };

TRIKE_ENUM_NAMES(ItemType, Trike, Helmet, Attachment, Skin, Perk);
