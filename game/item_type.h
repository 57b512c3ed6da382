// game: the kinds of item the rider earns (ItemType), and the declarations kept for a
// shop the game does not have (PurchaseType, Currency, CharacterSlot): no operation uses
// them yet.
#pragma once

#include "platform/fields/enum_names.h"

/// Only helmets and attachments are worn; the other kinds are announced when they unlock.
enum class ItemType { Trike = 0, Helmet = 1, Attachment = 2, Skin = 3, Perk = 4 };

enum class PurchaseType { Unlock = 0, Buy = 1 };
enum class Currency { Gold = 0 };
enum class CharacterSlot {
    Head = 0,
    Trike = 1,
    LeftWheel = 2,
    RightWheel = 3,
    SkinColor = 4,
    Perk1 = 5,
    Perk2 = 6,
    Perk3 = 7
};

TRIKE_ENUM_NAMES(ItemType, Trike, Helmet, Attachment, Skin, Perk);
TRIKE_ENUM_NAMES(PurchaseType, Unlock, Buy);
TRIKE_ENUM_NAMES(Currency, Gold);
TRIKE_ENUM_NAMES(CharacterSlot, Head, Trike, LeftWheel, RightWheel, SkinColor, Perk1, Perk2, Perk3);
