#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMImageViewerDelegate.h"
#include "platform/device/ImagePicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

class KMWashOrderViewController;

// The pop-up card "实景位置照片" of the wash order page: up to four photos of the car's
// surroundings. An empty slot takes a photo with the camera, a filled one opens the photo
// viewer (retake, delete); "保存" hands the photos to the page, "取消" leaves the page's as they
// were. The card works on its own copy of the photos.
class KMUserRemarkView : public KMAlertView, public KMImageViewerDelegate, public device::ImagePickerDelegate {
public:
    static constexpr std::size_t kSlotCount = 4;
    static constexpr double kCardHeight = 200;

    static std::shared_ptr<KMUserRemarkView> create(std::weak_ptr<KMWashOrderViewController> viewController,
                                                    std::vector<ui::ImagePtr> images);

    std::vector<ui::ImagePtr> picArray;
    std::weak_ptr<KMWashOrderViewController> viewController;
    std::int64_t selectedIndex = -1;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> descLabel;
    std::vector<std::shared_ptr<ui::Button>> picButtons;   // the slots, tags 0 to 3
    std::shared_ptr<ui::Button> cancelButton;
    std::shared_ptr<ui::Button> confirmButton;

    // Lays out the slots from picArray: the photos, then one add slot while there is room.
    void initView();
    void onPictureAction(int tag);
    void onCancelButton();
    void onConfirmButton();

    void delectPhoto() override;
    void changePhoto(const ui::ImagePtr& image) override;
    void imagePickerController(device::ImagePicker& picker, const device::PickedMedia& info) override;

protected:
    KMUserRemarkView() = default;
    void init() override;

private:
    void comeToFront();
    bool hasSelectedPhoto() const {
        return selectedIndex >= 0 && static_cast<std::size_t>(selectedIndex) < picArray.size();
    }
};
