/*
 * Holds the stored list of API hosts and the index of the one in use. sharedModel loads the stored
 * list or seeds the production and test hosts. Entries are checked by isHostEntry before being
 * added or replaced, and delServerAddress and keepActiveInList keep activeIndex inside the list.
 */
#include "KMKit/KMServerAddressModel.h"

#include <algorithm>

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
    // A stored list that loads but is empty counts as none, so the defaults are written again.
    if (model->load() && !model->serverAddress.empty()) return model;
    model->serverAddress = {KMAPISettings::productionHost()};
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

const KMFieldTable<KMServerAddressModel>& KMServerAddressModel::fields() {
    static const KMFieldTable<KMServerAddressModel> table(
        {
            {"serverAddress", KMKind::textList, &KMServerAddressModel::serverAddress},
            {"activeIndex", KMKind::int32, &KMServerAddressModel::activeIndex},
        },
        &KMServerAddressModel::keepActiveInList);
    return table;
}

bool KMServerAddressModel::isHostEntry(std::string_view text) {
    // Spaces, control bytes, DEL, "/", "@" and "\" are refused; bytes above 0x7f pass, because
    // they compare as unsigned char.
    const bool plain = std::none_of(text.begin(), text.end(), [](unsigned char c) {
        return c == '/' || c == '@' || c == '\\' || c <= ' ' || c == 0x7f;
    });
    if (!plain || text.empty()) return false;
    // A port, when given, is a number from 1 to 65535.
    const std::size_t colon = text.rfind(':');
    const std::size_t bracket = text.rfind(']');
    // Only a colon after the last "]" starts a port: "[::1]" has none, "host:8000" passes, and
    // "host:", "host:0" and "host:65536" fail.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        const std::string_view port = text.substr(colon + 1);
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const long value = std::stol(std::string(port));
        if (value < 1 || value > 65535) return false;
    }
    return KMAPISettings::baseURLForHost(text).has_value();
}

bool KMServerAddressModel::addServerAddress(const std::string& address) {
    if (!isHostEntry(address)) return false;
    // A duplicate is appended again, and nothing here calls commit.
    serverAddress.push_back(address);
    return true;
}

bool KMServerAddressModel::delServerAddress(std::size_t index) {
    if (index >= serverAddress.size()) return false;
    serverAddress.erase(serverAddress.begin() + static_cast<std::ptrdiff_t>(index));
    // With entries a, b, c and activeIndex 2, deleting 0 leaves activeIndex at 1, still naming c;
    // deleting the active entry moves it to the entry that followed.
    if (static_cast<std::size_t>(activeIndex) > index) --activeIndex;
    // Deleting the active last entry clamps activeIndex to the new last entry, and an emptied list
    // gives 0.
    if (static_cast<std::size_t>(activeIndex) >= serverAddress.size())
        activeIndex = serverAddress.empty() ? 0 : static_cast<std::int32_t>(serverAddress.size() - 1);
    return true;
}

bool KMServerAddressModel::updateServerAddress(const std::string& address, std::size_t index) {
    if (index >= serverAddress.size() || !isHostEntry(address)) return false;
    serverAddress[index] = address;
    return true;
}

void KMServerAddressModel::keepActiveInList(const boost::json::object&) {
    if (activeIndex < 0 || static_cast<std::size_t>(activeIndex) >= serverAddress.size()) activeIndex = 0;
}
