// ui/protoui: CoinCounter, the coin balance on screen: its label shows the value in the
// counters' number format (1234 shows 1234), and it can bump when the value changes.
#pragma once

#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/ui/ui_text.h"
#include "ui/protoui/bumpable.h"

namespace QuorvikProtoUI::Core {

class CoinCounter : public Bumpable {
public:
    platform::Ref<platform::UIText> currencyText;

    template <class V> void Fields(V& v) {
        Bumpable::Fields(v);
        v("currencyText", currencyText);
    }

    /// Keeps the value and shows it in currencyText.
    virtual void SetValue(float v);
    /// The same, then a bump when bump is set.
    void SetValue(float v, bool bump);

    float Value() const { return _value; }

private:
    float _value = 0.0f;
};

}  // namespace QuorvikProtoUI::Core
