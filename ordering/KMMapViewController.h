#pragma once

#include "KMUIKit/KMHomeContainerViewController.h"

// The home's first tab, the map on which the user places an order. For now an empty page.
class KMMapViewController : public KMHomeContainerViewController {
protected:
    KMMapViewController() = default;
};
