#pragma once

#include "KMUIKit/BridgedWebView/KMWebTabViewController.h"

// The cars tab of the home: the service's page of the user's cars, loaded once.
class KMICarViewController : public KMWebTabViewController {
protected:
    KMICarViewController() = default;
    std::string acceptedTitle() const override { return "爱车"; }
    std::string initialAddress() const override;
};
