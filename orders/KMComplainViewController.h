#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMBaseViewController.h"
#include "orders/KMAddPhotoView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

class KMOrderDetailModel;

// The complaint form "投诉" of a finished order: the order's car and services, the server's
// typical questions as toggles, a description and up to four photos, sent as a complaint
// comment. A success alert closes the form; after a failure the submit button stays off.
class KMComplainViewController : public KMBaseViewController,
                                 public ui::TextViewDelegate,
                                 public KMAlertViewDelegate {
public:
    static std::shared_ptr<KMComplainViewController> create();
    static std::shared_ptr<KMComplainViewController> create(const KMOrderDetailModel& order);

    // Opened by page name from web pages, with "orderid", "texts" and the "order".
    static std::string viewControllerIdentify() { return "order_complain"; }
    std::string pageIdentify() const override { return viewControllerIdentify(); }
    void setInitData(const boost::json::object& data) override;

    std::int64_t orderid = 0;
    std::string plate;
    std::string brand;
    std::string server_items_desc;
    std::vector<std::string> texts;   // the complaint questions

    std::shared_ptr<ui::ScrollView> bgScrollView;
    std::shared_ptr<ui::Label> serviceCarLabel;
    std::shared_ptr<ui::Label> serviceItemLabel;
    std::shared_ptr<ui::ScrollView> complaintScroll;
    std::shared_ptr<ui::TextView> questionTextView;
    std::shared_ptr<ui::Label> questionLabel;
    std::shared_ptr<KMAddPhotoView> photoRemarkView;
    std::shared_ptr<ui::Button> submitBtn;

    // The selected questions' titles in question order, joined by ","; empty when none is.
    std::string complaintText() const;

    void questionBtnClick(ui::Control& sender);
    void submitBtnClick();
    void handleTapGesture();
    void viewWillPopback() override;

    void textViewDidChange(ui::TextView& textView) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;

    void viewDidLoad() override;

protected:
    KMComplainViewController() = default;

private:
    void layoutServiceView();
    void layoutQuestionView();
    void layoutUserRemarkView();
    void moveForm(double y);

    std::vector<std::shared_ptr<ui::Button>> questionButtons_;
};
