// The log-in screen's bar and form: the layout, the fixed texts and which control sends which
// action. The colours, styles and states are set by viewDidLoad.
#include "account/KMLoginViewController.h"

#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/ui/Control.h"

namespace {

// Used both as the strip's height and as the bar's y, so the bar starts right under the strip.
constexpr double kLoginStatusBarHeight = 20;
constexpr double kLoginMargin = 15;
constexpr double kLoginRowHeight = 44;
constexpr double kCodeButtonWidth = 100;

// Number pad by default; the phone field overrides this with the phone pad after creation.
std::shared_ptr<ui::TextField> makeField(const ui::Rect& frame, const char* placeholder) {
    auto field = ui::make<ui::TextField>(frame);
    field->placeholder = placeholder;
    field->font = KMKit::normalFontWithSize(16);
    field->keyboardType = ui::KeyboardType::NumberPad;
    field->layer.borderWidth = 0.5;
    field->layer.cornerRadius = 4;
    return field;
}

std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, const char* title) {
    auto button = ui::make<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleFont(KMKit::normalFontWithSize(16));
    return button;
}

}  // namespace

void KMLoginViewController::buildInterface() {
    const auto root = view();
    const double width = root->bounds().width();
    const double height = root->bounds().height();
    // Turns a member function of this screen into a callback a control can hold, so each target
    // below names only the method it runs.
    const auto action = [this](void (KMLoginViewController::*method)()) {
        return KMKit::weakCallback(this, std::function<void(KMLoginViewController&)>(
                                             [method](KMLoginViewController& self) { (self.*method)(); }));
    };

    // The form fills the screen under the bar, so that it can move up over the keyboard.
    auto content = ui::make<ui::View>(ui::Rect{0, 0, width, height});
    // Flexible in both directions so the form keeps filling the root when its size changes;
    // textFieldDidBeginEditing and cancelAction then move only its y.
    content->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    root->addSubview(content);
    contentView = content;

    // A tap beside the controls closes the keyboard.
    auto background = ui::make<ui::Control>(content->bounds());
    background->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    // Added before every other control, so it lies beneath them and only taps on empty space reach
    // cancelAction.
    background->addTarget(ui::ControlEvent::TouchUpInside, action(&KMLoginViewController::cancelAction));
    content->addSubview(background);

    // Fixed at y 340; on the older-version path viewDidLoad moves it to (12, 54) and keeps its
    // size.
    auto promise = ui::make<ui::Label>(ui::Rect{kLoginMargin, 340, width - 2 * kLoginMargin, 20});
    promise->setText("我们不会在任何地方泄露您的手机号码");
    promise->font = KMKit::normalFontWithSize(13);
    promise->textColor = ui::Color::grayColor();
    content->addSubview(promise);
    promiseLabel = promise;

    // Example with a 320-point-wide root: codeX = 320 - 15 - 100 = 205, the phone field spans 15
    // to 190 (width 175), and a 15-point gap remains before the code button.
    const double codeX = width - kLoginMargin - kCodeButtonWidth;
    auto phone = makeField({kLoginMargin, 104, codeX - 2 * kLoginMargin, kLoginRowHeight}, "请输入手机号");
    phone->keyboardType = ui::KeyboardType::PhonePad;
    // shared_from_this needs the screen to be owned by a shared pointer already, as create makes
    // it, so the interface is built only after construction.
    phone->delegate = std::static_pointer_cast<KMLoginViewController>(shared_from_this());
    content->addSubview(phone);
    phoneNumberField = phone;

    // The code button, its spinner and its count-down share one holder, whose alpha shows
    // whether a code may be asked for.
    auto holder = ui::make<ui::View>(ui::Rect{codeX, 104, kCodeButtonWidth, kLoginRowHeight});
    content->addSubview(holder);
    auto codeButton = makeButton(holder->bounds(), "获取验证码");
    codeButton->addTarget(ui::ControlEvent::TouchUpInside, action(&KMLoginViewController::onGetVerifyCode));
    holder->addSubview(codeButton);
    verifyCodeButton = codeButton;
    // Centred in the 100 by 44 holder at (50, 22); it stays hidden until showLoading runs.
    auto spinner = ui::make<ui::ActivityIndicator>(ui::ActivityIndicator::Style::White);
    spinner->setCenter({kCodeButtonWidth / 2, kLoginRowHeight / 2});
    spinner->hidden = true;
    holder->addSubview(spinner);
    loadingView = spinner;
    // Covers the whole holder above the button and stays hidden until showCountdown shows it.
    auto countdown = ui::make<ui::Label>(holder->bounds());
    countdown->textAlignment = ui::TextAlignment::Center;
    countdown->textColor = ui::Color::whiteColor();
    countdown->font = KMKit::normalFontWithSize(16);
    countdown->hidden = true;
    holder->addSubview(countdown);
    countDownLabel = countdown;

    auto code = makeField({kLoginMargin, 158, width - 2 * kLoginMargin, kLoginRowHeight}, "请输入验证码");
    code->delegate = std::static_pointer_cast<KMLoginViewController>(shared_from_this());
    content->addSubview(code);
    verifyCodeField = code;

    // Right-aligned, 130 wide; it stays hidden until countdownTick has counted enough ticks.
    auto unReceiver = makeButton({width - kLoginMargin - 130, 210, 130, 30}, "收不到验证码？");
    unReceiver->setTitleFont(KMKit::normalFontWithSize(14));
    unReceiver->hidden = true;
    unReceiver->addTarget(ui::ControlEvent::TouchUpInside, action(&KMLoginViewController::unReceiverAction));
    content->addSubview(unReceiver);
    unReceiverButton = unReceiver;

    auto login = makeButton({kLoginMargin, 250, width - 2 * kLoginMargin, kLoginRowHeight}, "登录");
    login->addTarget(ui::ControlEvent::TouchUpInside, action(&KMLoginViewController::onLogin));
    content->addSubview(login);
    loginButton = login;

    // Its text, colour and tap handling are set in viewDidLoad.
    auto link = ui::make<ui::Label>(ui::Rect{kLoginMargin, 310, width - 2 * kLoginMargin, 20});
    link->textAlignment = ui::TextAlignment::Right;
    link->font = KMKit::normalFontWithSize(14);
    content->addSubview(link);
    changeMobileLabel = link;

    // The bar and the strip under the status bar stay in place above the moving form.
    auto strip = ui::make<ui::View>(ui::Rect{0, 0, width, kLoginStatusBarHeight});
    strip->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    strip->setBackgroundColor(ui::Color::rgba(45 / 255.0, 190 / 255.0, 239 / 255.0, 1));
    root->addSubview(strip);
    stateBarColorView = strip;

    auto bar = ui::make<ui::NavigationBar>();
    bar->setFrame({0, kLoginStatusBarHeight, width, ui::NavigationBar::kHeight});
    bar->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    root->addSubview(bar);
    navigationBar = bar;
    navigationItem.setTitle("登录");
    // Closing through cancelLogin runs the same single close path as a successful log-in.
    auto cancel = ui::BarButtonItem::withTitle("取消", ui::BarButtonItem::Style::Plain,
                                               action(&KMLoginViewController::cancelLogin));
    navigationItem.setLeftBarButtonItem(cancel);
    cancelLoginButton = cancel;
}
