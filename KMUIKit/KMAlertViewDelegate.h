#pragma once

class KMAlertView;

// Told which button of an alert was pressed: its position in the alert's title list, from 0.
// The alert closes itself right after this call, so the delegate may open the next alert or
// screen from it.
class KMAlertViewDelegate {
public:
    virtual ~KMAlertViewDelegate() = default;
    virtual void alertView(KMAlertView& alertView, long clickedButtonAtIndex) = 0;
};
