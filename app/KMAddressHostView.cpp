/*
 * Builds the host-entry card once, during init, after the base alert has set itself up. The card
 * has a fixed height and sits a fixed distance from the top. Its title, field and button are
 * placed at fixed offsets inside it. Only weak references to the field and button are kept; the
 * card's view tree owns them.
 */
#include "app/KMAddressHostView.h"

#include <cmath>
#include <fmt/printf.h>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace {

constexpr double kMargin = 10;
constexpr double kCardTop = 30;
constexpr double kRowHeight = 30;
const ui::Color kButtonColor = ui::Color::rgba(0.031, 0.784, 0.58);

}  // namespace

std::shared_ptr<KMAddressHostView> KMAddressHostView::create() {
    auto view = ui::make<KMAddressHostView>();
    // -1 marks a new host until the caller sets the position of the host being edited.
    view->tag = -1;
    return view;
}

void KMAddressHostView::init() {
    KMAlertView::init();
    initContentView();
}

void KMAddressHostView::initContentView() {
    // The card spans the screen less the margins: a 320-point screen gives a 300-point card, and
    // the field and button inside are 280 points wide.
    const double width = std::floor(ui::Application::shared().mainScreenBounds.width()) - 2 * kMargin;
    auto card = ui::make<ui::View>(ui::Rect{kMargin, kCardTop, width, kCardHeight});
    card->setBackgroundColor(ui::Color::whiteColor());
    card->layer.cornerRadius = 6;

    auto title = ui::make<ui::Label>(ui::Rect{0, 0, width, 40});
    title->textAlignment = ui::TextAlignment::Center;
    title->setText(fmt::sprintf("添加%s地址", "接口"));
    card->addSubview(title);

    auto field = ui::make<ui::TextField>(ui::Rect{kMargin, 50, width - 2 * kMargin, kRowHeight});
    field->borderStyle = ui::TextBorderStyle::RoundedRect;
    card->addSubview(field);
    hostTextField = field;

    auto button = ui::make<ui::Button>(ui::Rect{kMargin, 90, width - 2 * kMargin, kRowHeight});
    button->setBackgroundColor(kButtonColor);
    button->layer.cornerRadius = 4;
    button->setTitle("确定");
    button->setTitleColor(ui::Color::whiteColor());
    card->addSubview(button);
    actionButton = button;

    setContentView(card);
    card->setFrame(ui::Rect{kMargin, kCardTop, width, kCardHeight});   // near the top, clear of the keyboard
}
