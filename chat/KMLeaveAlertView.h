#pragma once

#include <memory>

#include "KMUIKit/KMAlertView.h"

// The dialog shown when the user leaves a conversation with a human agent: keep the agent
// waiting five minutes (index 0), end the conversation (1) or stay (2). A press reports its
// index to the delegate and closes the dialog.
class KMLeaveAlertView : public KMAlertView {
public:
    static std::shared_ptr<KMLeaveAlertView> create(std::weak_ptr<KMAlertViewDelegate> delegate);

    void initContentView() override;

    static constexpr double kCardWidth = 240;
    static constexpr double kCardHeight = 200;

protected:
    KMLeaveAlertView() = default;
    void init() override;

private:
    void press(long index);
};
