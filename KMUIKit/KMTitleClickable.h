#pragma once

// Optional for a tab page of the home: told when the user taps the title in the home's bar
// while the page is selected.
class KMTitleClickable {
public:
    virtual ~KMTitleClickable() = default;
    virtual void onTitleClicked() = 0;
};
