#pragma once

namespace ui {

class View;

// A view's tag: an int that reads and assigns as one (`view->tag = 3`, `if (view->tag == 3)`).
// Every assignment tells its view (View::tagDidChange), so a view whose parts carry its tag
// passes the new value on however the tag was set.
class ViewTag {
public:
    explicit ViewTag(View& owner) : owner_(owner) {}
    ViewTag(const ViewTag&) = delete;
    ViewTag& operator=(const ViewTag& other) { return *this = other.value_; }

    ViewTag& operator=(int value);
    operator int() const { return value_; }

private:
    View& owner_;
    int value_ = 0;
};

}  // namespace ui
