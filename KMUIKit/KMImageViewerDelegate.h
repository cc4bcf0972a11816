#pragma once

#include "platform/ui/Image.h"

// Hears what the user did in the photo viewer. Both are always sent, so a delegate implements both.
class KMImageViewerDelegate {
public:
    virtual ~KMImageViewerDelegate() = default;
    // The user deleted the photo (the viewer has popped itself).
    virtual void delectPhoto() = 0;
    // The photo the viewer holds as the user leaves by the back button: the one handed in, or a retaken one.
    virtual void changePhoto(const ui::ImagePtr& image) = 0;
};
