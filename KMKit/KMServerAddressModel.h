#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KMKit/KMPersistedModel.h"

// The editable, persisted list of API hosts and the position of the active one. The API
// client builds its session from the active host when the server settings change. The active
// position always names an entry of a non-empty list.
class KMServerAddressModel : public KMPersistedModel<KMServerAddressModel> {
public:
    // The one instance: the stored list, or on first run the six built-in hosts (then stored).
    static std::shared_ptr<KMServerAddressModel> sharedModel();
    static const KMFieldTable<KMServerAddressModel>& fields();
    std::string className() const override { return "KMServerAddressModel"; }

    // Whether the text can be a host entry: a host name or address with an optional ":port",
    // without "/", "@" or blanks.
    static bool isHostEntry(std::string_view text);

    // None of these stores the list. add and update refuse a text that is no host entry, and
    // update and del a position outside the list; each answers whether it changed the list.
    // Deleting keeps the same host active; deleting the active host makes the one after it
    // (or the new last one) active.
    bool addServerAddress(const std::string& address);
    bool delServerAddress(std::size_t index);
    bool updateServerAddress(const std::string& address, std::size_t index);

    std::vector<std::string> serverAddress;   // host names or addresses, each with an optional ":port"
    std::int32_t activeIndex = 0;

private:
    // A stored position outside the list falls back to the first host.
    void keepActiveInList(const boost::json::object& json);
};
