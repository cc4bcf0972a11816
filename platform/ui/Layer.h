#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GradientLayer.h"

namespace ui {

class View;

// A value an animation moves through: a number (opacity, scale, angle), a point, a size, a
// rectangle, a transform or a colour.
using AnimationValue = std::variant<double, Point, Size, Rect, AffineTransform, Color>;

// An animation of one key path added to a layer. The toolkit does not interpolate: it records
// the animation, keeps it on the layer while it runs and reports its end on the run-loop clock
// after beginDelay + duration × repeatCount (never, for an endless repeat count).
struct LayerAnimation {
    std::string keyPath;                      // "opacity", "transform", "transform.scale", "position", ...
    std::string type = "basic";               // "basic", "keyframe", "transition", ...
    std::optional<AnimationValue> fromValue;
    std::optional<AnimationValue> toValue;
    std::optional<AnimationValue> byValue;
    std::vector<AnimationValue> values;       // key frames
    std::vector<double> keyTimes;
    double duration = 0.25;
    std::string timingFunction = "default";   // "linear", "easeIn", "easeOut", "easeInEaseOut" (stored only)
    double beginDelay = 0;
    double repeatCount = 1;                   // infinity (or any huge count) repeats forever
    bool cumulative = false;
    bool removedOnCompletion = true;
    std::string fillMode = "removed";         // "removed", "forwards", "backwards", "both"
    std::string subtype;                      // transitions: "fromRight", "fromLeft", ...
    std::map<std::string, double> userValues; // values stored on the animation under keys
    std::function<void(bool finished)> didStop;
};

// The drawing properties of a view (stored, not rendered) and the animations added to it.
// Its transform is the view's transform and its opacity the view's alpha.
class Layer {
public:
    explicit Layer(View& owner) : owner_(owner) {}
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::blackColor();
    Color shadowColor = Color::blackColor();
    double shadowOpacity = 0;
    Size shadowOffset{0, -3};
    double shadowRadius = 3;
    bool masksToBounds = false;   // the view's clipsToBounds
    // Where the mask is transparent, the layer's content does not show; none shows it all.
    std::shared_ptr<GradientLayer> mask;

    // Adds (or replaces, with didStop(false) for the replaced one) the animation under `key`.
    void addAnimation(LayerAnimation animation, const std::string& key);
    // Removes the animation at once; its didStop runs with finished = false.
    void removeAnimation(const std::string& key);
    // Removes every animation of this layer, and ends the view animations that changed the
    // view at once with finished = false.
    void removeAllAnimations();

    std::vector<std::string> animationKeys() const;   // in the order added
    const LayerAnimation* animationForKey(const std::string& key) const;
    // Every animation ever added to this layer, in order, with its key and without its didStop
    // (for tests).
    const std::vector<std::pair<std::string, LayerAnimation>>& addedAnimations() const { return history_; }

private:
    struct Running {
        std::string key;
        LayerAnimation animation;
        std::uint64_t serial = 0;
        std::uint64_t task = 0;   // the scheduled end; 0 for endless animations
        bool stopped = false;     // ended, kept on the layer (not removed on completion)
    };
    void finish(std::uint64_t serial);

    View& owner_;
    std::vector<Running> running_;
    std::vector<std::pair<std::string, LayerAnimation>> history_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace ui
