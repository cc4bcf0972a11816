#pragma once

#include <memory>
#include <string>

#include "ordering/AJActivityLoadingView.h"
#include "ordering/CustomCalloutView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The fixed pin at the map's centre with its callout: a text line, a spinner and the wash
// button. The map screens choose one of five states; the pin only draws them:
// 1 message, 2 estimate ready, 3 loading, 4 reservation possible, 5 log-in needed.
class AJPositionView : public ui::View {
public:
    static std::shared_ptr<AJPositionView> create(const ui::Rect& frame);

    // Sizes the pin picture to the image and stands it on the view's bottom edge.
    void setImage(std::shared_ptr<ui::Image> image);
    void updateState(int state, const std::string& info);
    void setCalloutViewHidden(bool hidden);
    // The hop after the map moved: up by half the picture and back, 0.25 s each way.
    void setNewPosition();

    std::shared_ptr<ui::ImageView> portraitImageView;
    std::shared_ptr<CustomCalloutView> calloutView;
    std::shared_ptr<AJActivityLoadingView> loadingView;
    std::shared_ptr<ui::Button> washButton;
    std::shared_ptr<ui::Label> nameView;

protected:
    using ui::View::View;
    void init() override;

private:
    void centreOnSuperview();
};
