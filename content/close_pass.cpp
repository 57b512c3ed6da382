/*
 * Writes straight into the label, which keeps its last text; without a label nothing happens.
 */
#include "content/close_pass.h"

#include <fmt/format.h>

#include "platform/scene/registry.h"

TRIKE_COMPONENT(ClosePass);

void ClosePass::SetFever(int count, int total) {
    if (textfield) textfield->text = fmt::format("Near Miss {}/{}", count, total);
}

void ClosePass::SetFeverMode() {
    if (textfield) textfield->text = "FEVER!";
}
