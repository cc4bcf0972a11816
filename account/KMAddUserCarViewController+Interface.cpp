// The views of the car form, built in code: the photo, the car's rows, the owner section and
// the buttons, with the fonts, return keys and button styles the form uses.
#include "account/KMAddUserCarViewController.h"

#include <algorithm>

#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/ui/Application.h"
#include "platform/ui/TouchHandler.h"

namespace {

// The form's layout in points: captions start 15 points in and are 75 wide, so fields start at 90;
// rows are 40 high.
constexpr double kCarFormMargin = 15;
constexpr double kCaptionWidth = 75;
constexpr double kCarFormRowHeight = 40;
constexpr double kButtonHeight = 44;
constexpr double kButtonBottom = 60;   // from the bottom of the screen's view to a button's top

// The form's root view: a touch on the background ends editing.
class FormRootView : public ui::View, public ui::TouchHandler {
public:
    // A touch that reaches the root view ends editing in the whole form, which closes the
    // keyboard.
    void touchesBegan(const std::vector<ui::Touch>&) override { endEditing(true); }

protected:
    explicit FormRootView(const ui::Rect& frame) : ui::View(frame) {}
};

// Adds a label to the parent and returns it, so the screen keeps a handle for styling and for
// value labels filled in later.
std::shared_ptr<ui::Label> caption(ui::View& parent, ui::Rect frame, const char* text) {
    auto label = ui::make<ui::Label>(frame);
    label->setText(text);
    parent.addSubview(label);
    return label;
}

std::shared_ptr<ui::TextField> field(ui::View& parent, ui::Rect frame, const char* placeholder) {
    auto input = ui::make<ui::TextField>(frame);
    input->placeholder = placeholder;
    parent.addSubview(input);
    return input;
}

// A transparent button over a whole row, which opens the row's choice.
std::shared_ptr<ui::Button> rowButton(ui::View& parent, ui::Rect frame, const char* name) {
    auto button = ui::make<ui::Button>(frame);
    button->accessibilityLabel = name;
    parent.addSubview(button);
    return button;
}

std::shared_ptr<ui::Button> actionButton(ui::View& parent, ui::Rect frame, const char* title) {
    auto button = ui::make<ui::Button>(frame);
    button->setTitle(title);
    // The button keeps its distance from the bottom when the root's height changes.
    button->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
    parent.addSubview(button);
    return button;
}

}  // namespace

void KMAddUserCarViewController::loadView() {
    // The root is sized to the main screen and resizes with its container.
    auto root = ui::make<FormRootView>(ui::Application::shared().mainScreenBounds);
    root->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    setView(root);
}

void KMAddUserCarViewController::buildInterface() {
    const auto root = view();
    const double width = root->bounds().width();
    const double height = root->bounds().height();
    const double fieldX = kCarFormMargin + kCaptionWidth;
    const double fieldWidth = width - fieldX - kCarFormMargin;
    // Wraps a member action into a weak button callback: the buttons never keep the form alive,
    // and a tap after the form is gone does nothing.
    const auto on = [this](void (KMAddUserCarViewController::*action)()) {
        return KMKit::weakCallback(this, [action](KMAddUserCarViewController& form) { (form.*action)(); });
    };

    // The scroll view carries everything except the three bottom buttons, which stay fixed on the
    // root.
    bgScrollView = ui::make<ui::ScrollView>(root->bounds());
    bgScrollView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    root->addSubview(bgScrollView);
    auto& form = *bgScrollView;

    // Added first so it lies under every other view and catches taps on empty space, ending
    // editing. Its height also covers the taller content of short screens.
    backgroundBtn = ui::make<ui::Button>(ui::Rect{0, 0, width, std::max(height, kShortScreenContentHeight)});
    backgroundBtn->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    backgroundBtn->addTarget(ui::ControlEvent::TouchUpInside, on(&KMAddUserCarViewController::backgroundBtnAction));
    form.addSubview(backgroundBtn);

    carInforTitle = caption(form, {kCarFormMargin, 5, width - 2 * kCarFormMargin, 30}, "车辆信息");

    // The photo box is centred horizontally, 40 points from the top.
    const ui::Rect photo{(width - kPhotoBoxWidth) / 2, 40, kPhotoBoxWidth, kPhotoBoxHeight};
    carImageView = ui::make<ui::ImageView>(photo);
    carImageView->image = ui::Image::named("IconcarDefault");
    carImageView->contentMode = ui::ContentMode::ScaleAspectFit;
    form.addSubview(carImageView);
    // The invisible button covers the photo's frame and, being added after it, takes the taps.
    addCarImage = rowButton(form, photo, "车辆照片");
    addCarImage->addTarget(ui::ControlEvent::TouchUpInside, on(&KMAddUserCarViewController::selectCarImgAction));

    // Rows sit 40 points apart at 150, 190 and 230; on a 320-point view each field is 320 − 90 −
    // 15 = 215 wide.
    carNumLabel = caption(form, {kCarFormMargin, 150, kCaptionWidth, kCarFormRowHeight}, "车牌号码");
    carPlateField = field(form, {fieldX, 150, fieldWidth, kCarFormRowHeight}, "请输入车牌号码");
    carBrandLabel = caption(form, {kCarFormMargin, 190, kCaptionWidth, kCarFormRowHeight}, "车型");
    carMakerLable = caption(form, {fieldX, 190, fieldWidth, kCarFormRowHeight}, "");
    // Added after the row's caption and value label, this full-width button lies on top and takes
    // taps anywhere on the row. The model value label is filled by the picker, never typed.
    carSelectBrand = rowButton(form, {0, 190, width, kCarFormRowHeight}, "选择车型");
    carSelectBrand->addTarget(ui::ControlEvent::TouchUpInside, on(&KMAddUserCarViewController::selectCarBrand));
    carColorLabel = caption(form, {kCarFormMargin, 230, kCaptionWidth, kCarFormRowHeight}, "颜色");
    carColorField = field(form, {fieldX, 230, fieldWidth, kCarFormRowHeight}, "请输入车身颜色");

    // The owner section is one view so it can be hidden as a whole; its rows at 25, 65 and 105 end
    // exactly at its 145-point height.
    userInformationView = ui::make<ui::View>(ui::Rect{0, 275, width, 145});
    form.addSubview(userInformationView);
    auto& owner = *userInformationView;
    userInforLabel = caption(owner, {kCarFormMargin, 0, width - 2 * kCarFormMargin, 25}, "车主信息（首次添加车辆时填写）");
    userNameLabel = caption(owner, {kCarFormMargin, 25, kCaptionWidth, kCarFormRowHeight}, "姓名");
    userName = field(owner, {fieldX, 25, fieldWidth, kCarFormRowHeight}, "请输入您的姓名");
    userGenderLabel = caption(owner, {kCarFormMargin, 65, kCaptionWidth, kCarFormRowHeight}, "称谓");
    userGender = caption(owner, {fieldX, 65, fieldWidth, kCarFormRowHeight}, "");
    userGenderRow = rowButton(owner, {0, 65, width, kCarFormRowHeight}, "选择称谓");
    userGenderRow->addTarget(ui::ControlEvent::TouchUpInside, on(&KMAddUserCarViewController::userGenderAction));
    userAgeLabel = caption(owner, {kCarFormMargin, 105, kCaptionWidth, kCarFormRowHeight}, "年龄");
    userAge = caption(owner, {fieldX, 105, fieldWidth, kCarFormRowHeight}, "");
    userAgeRow = rowButton(owner, {0, 105, width, kCarFormRowHeight}, "选择年龄");
    userAgeRow->addTarget(ui::ControlEvent::TouchUpInside, on(&KMAddUserCarViewController::userAgeSelect));

    // A second add button inside the scroll content. It is hidden here and shown only where the
    // content is made to scroll.
    addCarBtnIn = ui::make<ui::Button>(ui::Rect{kCarFormMargin, 440, width - 2 * kCarFormMargin, kButtonHeight});
    addCarBtnIn->setTitle("确认添加");
    addCarBtnIn->hidden = true;
    addCarBtnIn->addTarget(ui::ControlEvent::TouchUpInside, on(&KMAddUserCarViewController::addCarInAction));
    form.addSubview(addCarBtnIn);

    // The bottom buttons share one row 60 points above the bottom. On a 320-point view each half
    // is (320 − 45) / 2 = 137.5 wide, and the right half starts at 167.5.
    const double buttonY = height - kButtonBottom;
    const double halfWidth = (width - 3 * kCarFormMargin) / 2;
    // The add button and the pair below it overlap on the same row; viewDidLoad hides whichever
    // set the mode does not use.
    addCarBtn = actionButton(*root, {kCarFormMargin, buttonY, width - 2 * kCarFormMargin, kButtonHeight}, "确认添加");
    addCarBtn->addTarget(ui::ControlEvent::TouchUpInside, on(&KMAddUserCarViewController::addCarAction));
    doneBtn = actionButton(*root, {kCarFormMargin, buttonY, halfWidth, kButtonHeight}, "保存修改");
    doneBtn->addTarget(ui::ControlEvent::TouchUpInside, on(&KMAddUserCarViewController::doneAction));
    deleteCarBtn = actionButton(*root, {2 * kCarFormMargin + halfWidth, buttonY, halfWidth, kButtonHeight}, "删除车辆");
    deleteCarBtn->addTarget(ui::ControlEvent::TouchUpInside, on(&KMAddUserCarViewController::deleteCarAction));
}

void KMAddUserCarViewController::applyStyles() {
    bgScrollView->setFrame(view()->bounds());
    bgScrollView->setBackgroundColor(ui::Color::whiteColor());
    KMUIIKit::addGreenBgEffect(*addCarBtn);
    KMUIIKit::addGreenBgEffect(*addCarBtnIn);
    KMUIIKit::addGreenBgEffect(*doneBtn);
    KMUIIKit::addWhiteBgEffect(*deleteCarBtn);
    carImageView->setClipsToBounds(true);
    carImageView->layer.cornerRadius = 5;

    const auto font16 = KMKit::normalFontWithSize(16);
    // The value labels get the same font as the captions, so a chosen gender or age reads like
    // typed text.
    for (const auto& label : {carInforTitle, carNumLabel, carBrandLabel, carMakerLable, carColorLabel, userNameLabel,
                              userGender, userGenderLabel, userAgeLabel, userAge}) {
        label->font = font16;
    }
    for (const auto& input : {carPlateField, carColorField, userName}) input->font = font16;
    userInforLabel->font = KMKit::normalFontWithSize(12);
    for (const auto& button : {addCarBtn, addCarBtnIn, deleteCarBtn, doneBtn}) {
        button->setTitleFont(KMKit::normalFontWithSize(18));
    }

    const auto self = KMKit::weakSelf(this);
    carPlateField->returnKeyType = ui::ReturnKeyType::Next;
    // When the profile already has a name, the owner section is hidden, so the colour field is the
    // last field and ends editing; otherwise it moves on to the name field. This needs _model set
    // before the call.
    carColorField->returnKeyType = profileHasName() ? ui::ReturnKeyType::Done : ui::ReturnKeyType::Next;
    userName->returnKeyType = ui::ReturnKeyType::Done;
    // The fields hold the form weakly as their delegate.
    for (const auto& input : {carPlateField, carColorField, userName}) input->delegate = self;
}
