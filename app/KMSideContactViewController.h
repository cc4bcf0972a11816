#pragma once

#include <memory>

#include "KMUIKit/KMBaseViewController.h"

class KMHomeViewController;

// The side drawer of the home. For now an empty page that knows its home.
class KMSideContactViewController : public KMBaseViewController {
public:
    std::weak_ptr<KMHomeViewController> sideController;

protected:
    KMSideContactViewController() = default;
};
