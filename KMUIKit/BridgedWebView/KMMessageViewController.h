#pragma once

#include <string>
#include <vector>

#include "KMUIKit/BridgedWebView/KMWebTabViewController.h"

// The messages tab of the home: the service's message page, loaded again at every appearance
// so that the page learns which messages the user has read since.
class KMMessageViewController : public KMWebTabViewController {
public:
    // The read message ids: the keys of the user default "isReadDict", in its order.
    static std::vector<std::string> readMessageIds();

    void viewWillAppear(bool animated) override;

protected:
    KMMessageViewController() = default;
    std::string acceptedTitle() const override { return "消息"; }
};
