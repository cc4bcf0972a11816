#pragma once

#include <cstdint>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One message banner of the home shell's banner pop-up.
class KMBannerItemModel {
public:
    static const KMFieldTable<KMBannerItemModel>& fields();

    std::int64_t uid = 0;   // sequence number; only banners above the stored one are shown
    std::optional<std::string> message_id;
    std::optional<std::string> img_big;
    std::optional<std::string> url;
    std::optional<std::string> title;
    std::optional<std::string> img_small;
    std::optional<std::string> img_desc;
    std::optional<std::string> pub_date;
};
