#pragma once

#include "platform/ui/Button.h"

// The three looks of the application's action buttons: green for the main action, white for
// the secondary one, orange for an accent. Each sets the normal and pressed background faces
// (stretched from their centre), the normal title colour and rounded corners; the title text
// and font stay as they are.
namespace KMUIIKit {

void addGreenBgEffect(ui::Button& button);
void addWhiteBgEffect(ui::Button& button);    // also a 1-point grey border, which the others keep
void addOrangeBgEffect(ui::Button& button);

}  // namespace KMUIIKit
