#pragma once

#include <string_view>

namespace web {

// The script text that gives a headless page the little of a browser's document that page
// scripts use: window, document (title, documentElement, body, createElement with iframes whose
// source change asks to navigate), location (href, hash) and setTimeout/clearTimeout. Evaluated,
// it yields a function taking (native hooks, page address, page title) that installs all of
// this and returns the function that fires a timer by its id.
std::string_view documentShimSource();

}  // namespace web
