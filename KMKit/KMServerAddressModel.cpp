#include "KMKit/KMServerAddressModel.h"

#include <boost/json/array.hpp>
#include <limits>

#include "KMKit/Network/KMAPISettings.h"
#include "platform/base/SharedInstance.h"

namespace {

// The hosts after the production one: a test host on another domain, two hosts of the test
// environment, a development server on the private network, and a further test host.
constexpr const char* kBuiltInTestHosts[] = {
    "api.kamuro-test.com",
    "t1.test.kamuro.cn",
    "t2.test.kamuro.cn",
    "192.168.1.20:8000",
    "t3.test.kamuro.cn",
};

std::shared_ptr<KMServerAddressModel> makeShared() {
    auto model = std::make_shared<KMServerAddressModel>();
    if (model->load()) return model;
    model->serverAddress.push_back(KMAPISettings::productionHost());
    for (const char* host : kBuiltInTestHosts) model->serverAddress.emplace_back(host);
    model->activeIndex = 0;
    model->commit();
    return model;
}

}  // namespace

std::shared_ptr<KMServerAddressModel> KMServerAddressModel::sharedModel() {
    static base::SharedInstance<KMServerAddressModel> shared(makeShared);
    return shared.get();
}

void KMServerAddressModel::addServerAddress(const std::string& address) { serverAddress.push_back(address); }

void KMServerAddressModel::delServerAddress(std::size_t index) {
    if (index < serverAddress.size()) serverAddress.erase(serverAddress.begin() + static_cast<std::ptrdiff_t>(index));
}

void KMServerAddressModel::updateServerAddress(const std::string& address, std::size_t index) {
    if (index < serverAddress.size()) serverAddress[index] = address;
}

boost::json::object KMServerAddressModel::toJSONObject() const {
    boost::json::array hosts;
    for (const auto& host : serverAddress) hosts.emplace_back(host);
    return boost::json::object{{"serverAddress", std::move(hosts)}, {"activeIndex", activeIndex}};
}

void KMServerAddressModel::fillFromJSON(const boost::json::object& json) {
    const boost::json::value* hostsValue = json.if_contains("serverAddress");
    if (const boost::json::array* hosts = hostsValue ? hostsValue->if_array() : nullptr) {
        serverAddress.clear();
        for (const auto& host : *hosts)
            if (const auto* text = host.if_string()) serverAddress.emplace_back(*text);
    }
    if (const auto* index = json.if_contains("activeIndex")) {
        if (const auto* number = index->if_int64();
            number && *number >= std::numeric_limits<std::int32_t>::min() && *number <= std::numeric_limits<std::int32_t>::max())
            activeIndex = static_cast<std::int32_t>(*number);
    }
}
