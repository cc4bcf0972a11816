#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/KMAlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardFollower.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

// The pop-up "取消订单" of a placed order: the cancel reasons the start-up configuration lists
// for the order's type, one row each, then the row "其他" with a text of the user's own. The card
// follows the keyboard. "确定" and "取消" close the pop-up and then run the caller's callback,
// which reads orderCancelReason; what to send for it is the caller's business. "确定" without
// a reason (no row chosen, or an empty one) shows the toast "请选择取消订单理由" instead of running
// the confirm callback.
class KMCancelOrderView : public KMAlertView, public ui::TextFieldDelegate {
public:
    using Action = std::function<void(KMCancelOrderView&)>;

    static constexpr std::int32_t kReserveOrderType = 20;
    static constexpr double kCardHeight = 295;

    // Builds the pop-up for an order of that type; nothing is shown yet.
    static std::shared_ptr<KMCancelOrderView> initWithOrderType(std::int32_t orderType);

    // Stores both callbacks and shows the pop-up.
    void setConfirmAction(Action confirm, Action cancel);

    // The chosen reason: the chosen row's title, "" while "其他" is chosen, the typed text once
    // "确定" is pressed with "其他"; none until a row is chosen.
    std::optional<std::string> orderCancelReason;
    std::weak_ptr<ui::Button> prevButton;                  // the row chosen last
    std::weak_ptr<ui::TextField> otherReasonTextField;     // the free-text field of the row "其他"
    std::int32_t reasonCount = 0;                          // the tag of the row "其他"
    Action confirmAction;
    Action cancelAction;

    std::shared_ptr<ui::View> card() const { return card_; }
    std::shared_ptr<ui::ScrollView> reasonScrollView() const { return scrollView_; }

    void reasonBtnAction(ui::Button& sender);
    void onConfirm();
    void onCancel();
    // Ends editing: the keyboard closes.
    void hiddenKeyboard();
    // A 1 x 1 image of the colour, for button backgrounds.
    static ui::ImagePtr imageWithColor(const ui::Color& color);

protected:
    explicit KMCancelOrderView(std::int32_t orderType) : orderType_(orderType) {}
    void init() override;

private:
    void buildCard();
    void buildReasonRows();
    void followKeyboard(const ui::Rect& keyboardFrame, bool opening);

    std::int32_t orderType_;
    std::shared_ptr<ui::View> card_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::KeyboardFollower> keyboardFollower_;
};
