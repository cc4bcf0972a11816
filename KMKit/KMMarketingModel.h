#pragma once

#include "KMKit/IResponseModel.h"

#include <cstdint>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One marketing offer for the wash-order page, filled from the "data" of its answer.
class KMMarketingModel : public IResponseModel {
public:
    static const KMFieldTable<KMMarketingModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    std::optional<std::string> marketingid;
    std::optional<std::string> display_content;   // HTML
    std::optional<std::string> accept_name;
    std::optional<std::string> cancel_name;
    std::int64_t display_seconds = 0;             // the offer closes by itself after them
    std::optional<std::string> display_img;
};
