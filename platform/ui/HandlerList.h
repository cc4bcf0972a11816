#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ui {

// Handlers kept in the order added, each under an id to remove it by. A run works on a
// snapshot, so handlers may add or remove handlers: one removed meanwhile is skipped, one
// added waits for the next run.
template <class Handler>
class HandlerList {
public:
    using Id = std::uint64_t;

    Id add(Handler handler) {
        const Id id = nextId_++;
        entries_.push_back({id, std::move(handler)});
        return id;
    }
    void remove(Id id) {
        std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
    }
    void clear() { entries_.clear(); }

    // Calls call(handler) for each handler still added.
    template <class Call>
    void run(Call call) {
        const auto snapshot = entries_;
        for (const Entry& entry : snapshot) {
            if (contains(entry.id)) call(entry.handler);
        }
    }
    template <class Predicate>
    bool any(Predicate predicate) const {
        return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) { return predicate(entry.handler); });
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };

    bool contains(Id id) const {
        return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& entry) { return entry.id == id; });
    }

    std::vector<Entry> entries_;
    Id nextId_ = 1;
};

}  // namespace ui
