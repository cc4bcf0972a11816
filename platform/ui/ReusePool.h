#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The views a table or collection view keeps for reuse, by reuse identifier, and the
// factories that make new ones when none is kept.
template <class ReusableView>
class ReusePool {
public:
    using Factory = std::function<std::shared_ptr<ReusableView>()>;

    void registerFactory(const std::string& identifier, Factory factory) { factories_[identifier] = std::move(factory); }

    // A kept view (prepared for reuse), else a new one from the factory, else nullptr.
    std::shared_ptr<ReusableView> dequeue(const std::string& identifier) {
        auto& kept = kept_[identifier];
        if (!kept.empty()) {
            auto view = kept.back();
            kept.pop_back();
            view->prepareForReuse();
            return view;
        }
        auto factory = factories_.find(identifier);
        if (factory == factories_.end() || !factory->second) return nullptr;
        return factory->second();
    }

    // Keeps a view that left the screen; one without a reuse identifier is let go.
    void put(const std::shared_ptr<ReusableView>& view) {
        if (!view->reuseIdentifier().empty()) kept_[view->reuseIdentifier()].push_back(view);
    }

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<ReusableView>>> kept_;
};

}  // namespace ui
