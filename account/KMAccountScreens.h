#pragma once

#include "platform/ui/ViewController.h"

// What the account screens ask of their place on screen.
namespace KMAccountScreens {

// Whether the screen is still on its navigation stack and that stack is in a window: an
// answer or a timer that arrives later than that changes no screen and pops nothing.
bool isInItsStack(const ui::ViewController& screen);

}  // namespace KMAccountScreens
