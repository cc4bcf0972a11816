#pragma once

#include <functional>
#include <memory>

#include "KMUIKit/ImageCropperView.h"
#include "platform/ui/ViewController.h"

// The crop screen "照片": the picked photo in a 3 : 2 window with "取消" and "确定" below. It
// hands the cropped photo (or nullptr for "取消") to its handler, at most once, and pops itself.
// Leaving by the navigation bar's back button calls nothing.
class AGViewController : public ui::ViewController {
public:
    using Handler = std::function<void(ui::ImagePtr image)>;

    static std::shared_ptr<AGViewController> create(ui::ImagePtr image);

    Handler handler;
    ui::ImagePtr orgImage;
    std::shared_ptr<ImageCropperView> simpleImageEditorView;

    void viewDidLoad() override;
    std::string className() const override { return "AGViewController"; }

protected:
    AGViewController() = default;

private:
    void confirm();
    void cancel();
    void finish(ui::ImagePtr image);
};
