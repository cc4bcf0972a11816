#pragma once

#include <boost/json/fwd.hpp>
#include <string>

#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"

// The page of one message of the service, opened by a page's "open_native" with "msgread": it
// loads "msgurl" and marks the message "message_id" read on the home screen.
class KMOpenMessageUrlController : public KMBridgedWebViewController {
public:
    static std::string viewControllerIdentify() { return "msgread"; }
    std::string pageIdentify() const override { return viewControllerIdentify(); }
    void setInitData(const boost::json::object& data) override;

protected:
    KMOpenMessageUrlController() = default;
};
