#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KMKit/SeralizeableModel.h"

// The editable, persisted list of API hosts and the position of the active one. The API
// client builds its session from the active host when the server settings change.
class KMServerAddressModel : public SeralizeableModel {
public:
    // The one instance: the stored list, or on first run the six built-in hosts (then stored).
    static std::shared_ptr<KMServerAddressModel> sharedModel();

    // None of these stores the list. A position outside the list changes nothing.
    void addServerAddress(const std::string& address);
    void delServerAddress(std::size_t index);
    void updateServerAddress(const std::string& address, std::size_t index);

    std::string className() const override { return "KMServerAddressModel"; }
    boost::json::object toJSONObject() const override;
    void fillFromJSON(const boost::json::object& json) override;

    std::vector<std::string> serverAddress;   // host names or addresses, each with an optional ":port"
    std::int32_t activeIndex = 0;

    KMServerAddressModel() = default;
};
