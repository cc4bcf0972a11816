/*
 * Shows the success page for paid added services: a heading and three rows with the order number,
 * car and added services from valueaddModel. valueaddModel is read once, while the view loads, so
 * it must be set before then. Going back opens the home's orders tab.
 */
#include "payment/KMPayOrderAdditionalViewController.h"

#include <fmt/printf.h>

#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "app/KMHomeViewController.h"

namespace {

constexpr double kAdditionalMargin = 15;
constexpr double kLineYs[] = {40, 55.5, 96, 136.5, 177};

}  // namespace

std::shared_ptr<KMPayOrderAdditionalViewController> KMPayOrderAdditionalViewController::create() {
    return ui::make<KMPayOrderAdditionalViewController>();
}

void KMPayOrderAdditionalViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("支付成功");
    layoutView();
}

void KMPayOrderAdditionalViewController::layoutView() {
    const double width = view()->bounds().width();
    auto block = ui::make<ui::View>(ui::Rect{0, 0, width, 180});
    view()->addSubview(block);

    auto heading = ui::make<ui::Label>(ui::Rect{0, 0, width, 40});
    heading->setText("追加服务已支付成功!");
    heading->font = KMKit::normalFontWithSize(18);
    heading->textAlignment = ui::TextAlignment::Center;
    heading->textColor = KMKit::greenTextColor();
    block->addSubview(heading);
    for (const double y : kLineYs) {
        auto line = ui::make<ui::View>(ui::Rect{0, y, width, 0.5});
        line->setBackgroundColor(KMKit::tableSeparateColor());
        block->addSubview(line);
    }

    // Each row is inset by the margin on both sides and formats its one value into the caption
    // through printf-style %s.
    const auto line = [&](double y, const char* format, const std::optional<std::string>& value) {
        auto label = ui::make<ui::Label>(ui::Rect{kAdditionalMargin, y, width - 2 * kAdditionalMargin, 40});
        label->font = KMKit::normalFontWithSize(16);
        label->setText(fmt::sprintf(format, value.value_or("")));
        block->addSubview(label);
        return label;
    };
    const auto* model = valueaddModel.get();
    // Without a model, each row still shows its caption with an empty value.
    orderNumLabel = line(56, "订单编号: %s", model ? model->ordernum : std::nullopt);
    orderCarLabel = line(96.5, "服务车辆: %s", model ? model->ordercar : std::nullopt);
    orderAdditionalLabel = line(137, "追加项目: %s", model ? model->value_adds_name : std::nullopt);
}

void KMPayOrderAdditionalViewController::viewWillPopback() { KMHomeViewController::goOrderViewController(); }
