#pragma once

namespace web {

// Why a frame is about to navigate, as the web view's delegate is told.
enum class NavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

}  // namespace web
