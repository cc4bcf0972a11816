#pragma once

#include <functional>
#include <memory>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ui {

enum class RefreshState { Idle, Refreshing, NoMoreData };

// An accessory at an edge of a scroll view that starts an action when the user drags the
// content past that edge by more than its height and lets go: pull-to-refresh above the
// content (RefreshHeader), load-more below it (RefreshFooter). While refreshing it shows a
// spinner, keeps itself in view through the content inset and starts nothing more; the owner
// ends the refreshing when its work is done. Put it on the scroll view with attachTo() and
// take it off with removeFromSuperview().
class RefreshView : public View {
public:
    static constexpr double kHeight = 54;

    std::function<void()> refreshingAction;

    RefreshState state() const { return state_; }
    bool isRefreshing() const { return state_ == RefreshState::Refreshing; }
    // Shows the spinner, keeps the accessory in view and runs the action; nothing while it
    // refreshes already or has no more data.
    void beginRefreshing();
    void endRefreshing();

    void attachTo(ScrollView& scrollView);
    void willMoveToSuperview(View* newSuperview) override;

protected:
    RefreshView() = default;
    void init() override;

    // Whether the drag that just ended went past this accessory's edge by more than its height.
    virtual bool pulledPast(const ScrollView& scrollView) const = 0;
    // Puts the accessory at its edge of the content.
    virtual void place(ScrollView& scrollView) = 0;
    // The inset this accessory adds at its edge while it refreshes.
    virtual EdgeInsets insetWhileRefreshing() const = 0;
    void setState(RefreshState state);
    std::shared_ptr<ScrollView> scrollView() const;

    std::shared_ptr<Label> label_;
    std::shared_ptr<ActivityIndicator> spinner_;

private:
    void observe(ScrollView& scrollView, ScrollView::Event event);
    void showInset(bool shown);

    RefreshState state_ = RefreshState::Idle;
    bool insetShown_ = false;
    HandlerList<ScrollView::Observer>::Id observer_ = 0;
    bool observing_ = false;
};

// Pull-to-refresh: above the content, started by a drag down past the top.
class RefreshHeader : public RefreshView {
public:
    static std::shared_ptr<RefreshHeader> create(std::function<void()> action);

protected:
    RefreshHeader() = default;
    bool pulledPast(const ScrollView& scrollView) const override;
    void place(ScrollView& scrollView) override;
    EdgeInsets insetWhileRefreshing() const override { return {kHeight, 0, 0, 0}; }
};

// Load-more: below the content, started by a drag up past the bottom. With no more data it
// says so and starts nothing until resetNoMoreData().
class RefreshFooter : public RefreshView {
public:
    static std::shared_ptr<RefreshFooter> create(std::function<void()> action);

    void endRefreshingWithNoMoreData();
    void resetNoMoreData();

protected:
    RefreshFooter() = default;
    bool pulledPast(const ScrollView& scrollView) const override;
    void place(ScrollView& scrollView) override;
    EdgeInsets insetWhileRefreshing() const override { return {0, 0, kHeight, 0}; }
};

}  // namespace ui
