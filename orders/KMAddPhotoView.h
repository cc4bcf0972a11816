#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMImageViewerDelegate.h"
#include "platform/device/ImagePicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// A strip of four square slots collecting up to four photos, taken with the camera or picked
// from the saved-photos album, each redrawn with its longer side 640 pixels. The slots show the
// photos in the order chosen, then one "add" slot while there is room.
class KMAddPhotoView : public ui::View,
                       public KMAlertViewDelegate,
                       public device::ImagePickerDelegate,
                       public KMImageViewerDelegate {
public:
    // The host presents the image picker.
    static std::shared_ptr<KMAddPhotoView> create(const std::shared_ptr<ui::ViewController>& viewController,
                                                  const ui::Rect& frame);

    static constexpr std::size_t kSlotCount = 4;

    std::vector<ui::ImagePtr> picArray;
    std::shared_ptr<ui::Button> picButton1, picButton2, picButton3, picButton4;
    std::shared_ptr<ui::Label> descLabel;   // shown only while there is no photo; the host sets its text
    std::weak_ptr<ui::ViewController> viewController;
    std::int64_t selectedIndex = -1;        // the slot tapped last

    // Shows the photos and the add slot.
    void initView();
    void onPictureAction(ui::Control& sender);

    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;
    void imagePickerController(device::ImagePicker& picker, const device::PickedMedia& info) override;
    // Remove or replace the photo of the slot tapped last.
    void delectPhoto() override;
    void changePhoto(const ui::ImagePtr& image) override;

protected:
    explicit KMAddPhotoView(const ui::Rect& frame) : ui::View(frame) {}
    void init() override;

private:
    std::shared_ptr<ui::Button> slot(std::size_t index) const;
};
