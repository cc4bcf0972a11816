/*
 * Builds the leave-conversation dialog. create sets the delegate on a newly made view, init builds
 * the card after the base alert has set itself up, and each button press is forwarded to the
 * delegate before the dialog hides.
 */
#include "chat/KMLeaveAlertView.h"

#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Make.h"

std::shared_ptr<KMLeaveAlertView> KMLeaveAlertView::create(std::weak_ptr<KMAlertViewDelegate> delegate) {
    auto alert = ui::make<KMLeaveAlertView>();
    alert->delegate = std::move(delegate);
    return alert;
}

void KMLeaveAlertView::init() {
    KMAlertView::init();
    initContentView();
}

void KMLeaveAlertView::initContentView() {
    // The card's own colour shows as the thin lines between its parts.
    auto card = ui::make<ui::View>();
    card->setFrame({0, 0, kCardWidth, kCardHeight});
    card->layer.cornerRadius = 8;
    card->setClipsToBounds(true);
    card->setBackgroundColor(KMKit::tableSeparateColor());

    auto textArea = ui::make<ui::View>();
    textArea->setFrame({0, 0, kCardWidth, 80});
    textArea->setBackgroundColor(ui::Color::whiteColor());
    auto label = ui::make<ui::Label>();
    label->setFrame({10, 10, 220, 60});
    label->numberOfLines = 2;
    label->font = ui::Font::system(15);
    label->textAlignment = ui::TextAlignment::Center;
    label->textColor = ui::Color::grayColor();
    label->setText("选择保留5分钟，客服会在线等您若咨询完成请结束会话");
    textArea->addSubview(label);
    card->addSubview(textArea);

    const char* titles[] = {"保留5分钟", "结束会话", "取消"};
    for (long index = 0; index < 3; ++index) {
        auto button = ui::make<ui::Button>();
        // The buttons start at 80.5, 120.5 and 160.5 and are each 39.5 high, so a half-point strip
        // of the card's separator colour shows above each one; the last ends at 200, the card's
        // height.
        button->setFrame({0, 80.5 + 40.0 * static_cast<double>(index), kCardWidth, 39.5});
        button->setBackgroundColor(ui::Color::whiteColor());
        button->setTitle(titles[index]);
        button->setTitleColor(KMKit::greenTextColor());
        button->addTarget(ui::ControlEvent::TouchUpInside,
                          KMKit::weakCallback(this, [index](KMLeaveAlertView& self) { self.press(index); }));
        card->addSubview(button);
    }
    setContentView(card);
}

void KMLeaveAlertView::press(long index) {
    // The delegate is weak; if it is gone, the press still closes the dialog.
    if (auto listener = delegate.lock()) listener->alertView(*this, index);
    hide();
}
