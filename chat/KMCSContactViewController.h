#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "KMUIKit/KMBaseViewController.h"

// The screen of one customer-service conversation.
class KMCSContactViewController : public KMBaseViewController {
public:
    static std::shared_ptr<KMCSContactViewController> initWithGroupId(std::string groupId, std::int32_t convStatus);

    static std::string viewControllerIdentify() { return "callcenter"; }
    std::string pageIdentify() const override { return viewControllerIdentify(); }
    void setInitData(const boost::json::object& data) override;

    // The title follows the status: "人工客服" for 2 (a human agent), else "小洁客服".
    void updateConvStatus(std::int32_t status);

    const std::string& groupId() const { return groupId_; }
    std::int32_t convStatus() const { return convStatus_; }

    void viewDidLoad() override;

protected:
    KMCSContactViewController(std::string groupId, std::int32_t convStatus)
        : groupId_(std::move(groupId)), convStatus_(convStatus) {}

private:
    std::string groupId_;
    std::int32_t convStatus_ = 0;
};
