#pragma once

#include "KMKit/IResponseModel.h"
#include "platform/base/Data.h"

#include <cstdint>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// The start-up picture: what to show, for how long, and where a tap leads. Cached on the
// device as its JSON data.
class KMSplashModel : public IResponseModel {
public:
    static const KMFieldTable<KMSplashModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    // The model as JSON data (properties without a value left out), and back.
    base::data::Bytes getSplashData() const;
    void setSplashDataWith(const base::data::Bytes& data);

    std::optional<std::string> jumpId;     // the cached copy is filed under it
    std::optional<std::string> pic_url;
    std::optional<std::string> jump_url;   // opened when the picture is tapped
    std::optional<std::string> end_date;   // last day shown, "yyyy-MM-dd"
    std::int32_t keep_sec = 0;             // seconds the picture stays
    bool is_allow_skip = false;
    std::int32_t from_type = 0;
};
