#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ProgressIndicator.h"

namespace ui {
class View;
}  // namespace ui

namespace testsupport {

// The progress indicators of the mode that show now, depth-first: in the tree of `within`
// when given, else in every shown window, lowest window first.
std::vector<std::shared_ptr<ui::ProgressIndicator>> shownIndicators(ui::ProgressIndicatorMode mode,
                                                                    const ui::View* within = nullptr);
// The texts of the notices (toasts) that show now, oldest first.
std::vector<std::string> shownToasts();
// Whether a loading indicator (a spinner) shows now, in the tree of `within` or anywhere.
bool showsBusy(const ui::View* within = nullptr);

}  // namespace testsupport
