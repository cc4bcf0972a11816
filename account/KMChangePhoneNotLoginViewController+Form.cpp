// The questions of the phone change without log-in, laid out in their scroll view.
#include "account/KMChangePhoneNotLoginViewController.h"

#include <algorithm>
#include <cmath>

#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/base/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr double kPhoneFormMargin = 15;
constexpr double kLabelHeight = 30;
constexpr double kFieldHeight = 35;
// The least scrollable height, matching the end of the last item, the note at 540 plus its 30.
constexpr double kContentHeight = 570;
constexpr const char* kTextColour = "#333333FF";
constexpr const char* kAccentColour = "#FF7149FF";
// Matched as a suffix of the label text; its length decides how many trailing characters take the
// accent colour.
constexpr const char* kRequiredMark = "(必填)";

// A question's label; a required question's closing "(必填)" is in the accent colour.
std::shared_ptr<ui::Label> questionLabel(double y, double width, const std::string& text) {
    auto label = ui::make<ui::Label>(ui::Rect{kPhoneFormMargin, y, width - 2 * kPhoneFormMargin, kLabelHeight});
    label->font = KMKit::normalFontWithSize(14);
    ui::AttributedString styled(text, {.color = KMKit::colorWithHexString(kTextColour)});
    if (base::text::hasSuffix(text, kRequiredMark)) {
        // Attributed ranges count UTF-16 units, so the mark is measured the same way: "(必填)" is 4
        // units, so a label 20 units long colours units 16 to 19.
        const std::size_t mark = base::text::utf16Length(kRequiredMark);
        styled.addAttributes({.color = KMKit::colorWithHexString(kAccentColour)}, styled.length() - mark, mark);
    }
    label->setAttributedText(styled);
    return label;
}

}  // namespace

void KMChangePhoneNotLoginViewController::loadBaseView() {
    const auto root = view();
    const double width = std::floor(root->bounds().width());
    const double height = std::floor(root->bounds().height());
    const auto self = std::static_pointer_cast<KMChangePhoneNotLoginViewController>(shared_from_this());

    // The scroll view stops 124 points above the bottom, and the submit button sits in that gap at
    // height − 114.
    backgroundView = ui::make<ui::ScrollView>(ui::Rect{0, 0, width, height - 124});
    backgroundView->bounces = false;
    backgroundView->setBackgroundColor(KMKit::colorWithHexString("#F5F5F5FF"));
    // The content is at least 570 high, so the questions scroll on a short view: a 480-high view
    // gives a 356-high frame over 570 of content.
    backgroundView->setContentSize({width, std::max(kContentHeight, backgroundView->frame().height())});
    auto tap = ui::TapGestureRecognizer::create(
        KMKit::weakCallback(this, [](KMChangePhoneNotLoginViewController& form) { form.touchScrollView(); }));
    tap->numberOfTapsRequired = 1;
    tap->numberOfTouchesRequired = 1;
    tap->delegate = self;
    ui::addGestureRecognizer(*backgroundView, tap);
    root->addSubview(backgroundView);

    sendButton = ui::make<ui::Button>(ui::Rect{kPhoneFormMargin, height - 114, width - 2 * kPhoneFormMargin, 40});
    sendButton->setTitle("提交");
    sendButton->setTitleFont(KMKit::normalFontWithSize(14));
    KMUIIKit::addGreenBgEffect(*sendButton);
    sendButton->addTarget(ui::ControlEvent::TouchUpInside,
                          KMKit::weakCallback(this, [](KMChangePhoneNotLoginViewController& form) { form.sendButtonClick(); }));
    root->addSubview(sendButton);

    // Every field gets the same font, border and the form as text delegate; the tag picks the lift
    // in keyboardLift, so only tags 1 to 5 move the questions.
    const auto field = [&](ui::Rect frame, const char* placeholder, ui::ReturnKeyType returnKey, int tag) {
        auto input = ui::make<ui::TextField>(frame);
        input->font = KMKit::normalFontWithSize(14);
        input->borderStyle = ui::TextBorderStyle::RoundedRect;
        input->placeholder = placeholder;
        input->returnKeyType = returnKey;
        input->tag = tag;
        input->delegate = self;
        backgroundView->addSubview(input);
        return input;
    };
    const auto label = [&](double y, const std::string& text) { backgroundView->addSubview(questionLabel(y, width, text)); };
    const double fullWidth = width - 2 * kPhoneFormMargin;

    label(0, "问题1：请填写原有手机号码(必填)");
    originMobile = field({kPhoneFormMargin, 30, fullWidth, kFieldHeight}, "", ui::ReturnKeyType::Default, 0);
    originMobile->keyboardType = ui::KeyboardType::PhonePad;
    // With the delegate dropped, the first number field gets none of the form's lift or return-key
    // handling.
    originMobile->delegate.reset();

    label(65, "问题2：填写此帐号内其中一辆车信息(必填)");
    // Row 2 splits the width into 5.5 units, 2 for the plate, 1.5 for the colour and 2 for the
    // brand, with 50 points left for margins and two 10-point gaps; a width of 320 gives r ≈ 49.1.
    const double r = (width - 50) / 5.5;
    plate = field({kPhoneFormMargin, 95, 2 * r, kFieldHeight}, "车牌号码", ui::ReturnKeyType::Next, 0);
    color = field({2 * r + 25, 95, 1.5 * r, kFieldHeight}, "颜色", ui::ReturnKeyType::Next, 0);
    brand = field({width - kPhoneFormMargin - 2 * r, 95, 2 * r, kFieldHeight}, "品牌", ui::ReturnKeyType::Done, 0);

    label(130, "请上传与车牌对应的行驶本(选填)");
    // The button takes the photo's frame, so a tap anywhere on the picture opens the photo sheet.
    const ui::Rect photo{(width - 130) / 2, 165, 130, 90};
    drivingBookImageView = ui::make<ui::ImageView>(photo);
    drivingBookImageView->image = ui::Image::named("IconCarAdd");
    drivingBookImageView->setClipsToBounds(true);
    drivingBookImageView->layer.cornerRadius = 5;
    backgroundView->addSubview(drivingBookImageView);
    addDrivingBookImage = ui::make<ui::Button>(photo);
    addDrivingBookImage->accessibilityLabel = "行驶本照片";
    addDrivingBookImage->addTarget(
        ui::ControlEvent::TouchUpInside,
        KMKit::weakCallback(this, [](KMChangePhoneNotLoginViewController& form) { form.adddrivingBookImageClick(); }));
    backgroundView->addSubview(addDrivingBookImage);

    label(260, "问题3：请填写常用洗车地址(必填)");
    washAddress = field({kPhoneFormMargin, 290, fullWidth, kFieldHeight}, "请详细到街道或小区", ui::ReturnKeyType::Next, 0);

    label(325, "问题4：最近消费情况(选填)");
    // Three equal fields with 10-point gaps: a width of 320 gives t = 90, with fields at x 15, 115
    // and 215.
    const double t = std::floor((width - 50) / 3);
    consumePrice = field({kPhoneFormMargin, 355, t, kFieldHeight}, "消费金额", ui::ReturnKeyType::Next, 1);
    consumeMonthCode = field({t + 25, 355, t, kFieldHeight}, "消费月份", ui::ReturnKeyType::Next, 2);
    consumePaytype = field({2 * t + 35, 355, t, kFieldHeight}, "支付方式", ui::ReturnKeyType::Next, 3);
    auto example = ui::make<ui::Label>(ui::Rect{kPhoneFormMargin, 390, fullWidth, 20});
    example->font = KMKit::normalFontWithSize(12);
    example->textColor = KMKit::colorWithHexString("#9B9B9BFF");
    example->setText("例如：39元，2016年2月，微信支付");
    backgroundView->addSubview(example);

    label(410, "问题5：与您联系的新手机号码(必填)");
    // Tag 4 lifts the questions by 130 while this field edits.
    newmobile = field({kPhoneFormMargin, 440, fullWidth, kFieldHeight}, "", ui::ReturnKeyType::Default, 4);
    newmobile->keyboardType = ui::KeyboardType::PhonePad;

    label(475, "问题6：原帐号无法登录原因(必填)");
    // Tag 5 gives the largest lift, 190, because this is the lowest field.
    reason = field({kPhoneFormMargin, 505, fullWidth, kFieldHeight}, "", ui::ReturnKeyType::Done, 5);

    auto note = ui::make<ui::Label>(ui::Rect{kPhoneFormMargin, 540, fullWidth, kLabelHeight});
    note->font = KMKit::normalFontWithSize(12);
    note->textAlignment = ui::TextAlignment::Center;
    note->textColor = KMKit::colorWithHexString(kAccentColour);
    note->setText("信息完善可以让人工核对更准确，保证账户安全");
    backgroundView->addSubview(note);
}
