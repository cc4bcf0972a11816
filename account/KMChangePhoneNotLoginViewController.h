#pragma once

#include <memory>
#include <string>

#include "KMUIKit/KMAlertSheetDelegate.h"
#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

// "信息验证": a user who can no longer log in asks the service to move the account to a new
// number by answering six questions, with an optional photo of the car's driving licence.
// The service checks the claim by hand; nothing changes on the device. Shown as the root of
// its own navigation stack, presented by the log-in screen; closing it dismisses that stack.
class AGViewControllerManager;

class KMChangePhoneNotLoginViewController : public KMBaseViewController,
                                            public KMAlertSheetDelegate,
                                            public ui::GestureRecognizerDelegate,
                                            public ui::TextFieldDelegate,
                                            public KMAlertViewDelegate {
public:
    static std::shared_ptr<KMChangePhoneNotLoginViewController> create();

    // The questions (required ones marked).
    std::shared_ptr<ui::TextField> originMobile;   // 1, required, exactly 11 characters
    std::shared_ptr<ui::TextField> plate;          // 2, required
    std::shared_ptr<ui::TextField> color;          // 2, required
    std::shared_ptr<ui::TextField> brand;          // 2, required
    ui::ImagePtr drivingBookImage;                 // 2, the licence photo
    std::shared_ptr<ui::TextField> washAddress;    // 3, required
    std::shared_ptr<ui::TextField> consumePrice;   // 4
    std::shared_ptr<ui::TextField> consumeMonthCode;
    std::shared_ptr<ui::TextField> consumePaytype;
    std::shared_ptr<ui::TextField> newmobile;      // 5, required, exactly 11 characters
    std::shared_ptr<ui::TextField> reason;         // 6, required

    std::shared_ptr<ui::ScrollView> backgroundView;
    std::shared_ptr<ui::Button> addDrivingBookImage;
    std::shared_ptr<ui::ImageView> drivingBookImageView;
    std::shared_ptr<ui::Button> sendButton;

    void adddrivingBookImageClick();
    void sendButtonClick();
    void touchScrollView();
    // Takes the photo the user chose (none when cancelled) and shows it in place of the
    // placeholder, fitted into kPhotoMaxWidth × kPhotoMaxHeight with its aspect ratio.
    void showDrivingBookImage(const ui::ImagePtr& image);
    // Closes the whole form instead of popping it.
    void viewWillPopback() override;

    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) override;
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "KMChangePhoneNotLoginViewController"; }

    // How far the questions move up while a tagged field edits, by the field's tag.
    static double keyboardLift(int tag);
    // The photo is shown within this box, keeping its aspect ratio.
    static constexpr double kPhotoMaxWidth = 300;
    static constexpr double kPhotoMaxHeight = 105;

protected:
    KMChangePhoneNotLoginViewController() = default;

private:
    void loadBaseView();
    // Takes the licence photo with the camera or from the album.
    void takeDrivingBookImage(bool fromCamera);
    bool isComplete() const;
    void moveQuestions(double by);

    // The photo component, kept while a photo is being taken.
    std::shared_ptr<AGViewControllerManager> imageManager_;
};
