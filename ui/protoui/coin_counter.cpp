/*
 * Keeps the balance and writes it to the label if there is one; the two-argument SetValue can then
 * start the inherited bump.
 */
#include "ui/protoui/coin_counter.h"

#include "platform/scene/registry.h"
#include "ui/general_format.h"

namespace QuorvikProtoUI::Core {

void CoinCounter::SetValue(float v) {
    _value = v;
    if (currencyText) currencyText->text = FormatGeneral7(v);
}

void CoinCounter::SetValue(float v, bool bump) {
    SetValue(v);
    if (bump) Bump();
}

}  // namespace QuorvikProtoUI::Core

TRIKE_COMPONENT(QuorvikProtoUI::Core::CoinCounter);
