#pragma once

#include <memory>

#include "platform/ui/ImageView.h"

// The round spinner in the map pin's callout: turns endlessly while loading and picks the
// turning up again when the application returns to the foreground.
class AJActivityLoadingView : public ui::ImageView {
public:
    static constexpr const char* kRotationKey = "rotationAnimation";
    static std::shared_ptr<AJActivityLoadingView> create(const ui::Rect& frame);
    ~AJActivityLoadingView() override;

    void startAnimating();
    void stopAnimating();
    void resumeLoadingAnimation();
    bool isLoading() const { return isLoading_; }

protected:
    using ui::ImageView::ImageView;
    void init() override;

private:
    bool isLoading_ = false;
};
