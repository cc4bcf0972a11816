#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMCityModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Model>
class KMFieldTable;

// The served cities and the city in which the server places the user. Decoding it switches the
// current city to that one.
class KMCityListModel : public IResponseModel {
public:
    static const KMFieldTable<KMCityListModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    std::optional<std::string> city_msg;   // notice shown above the list
    std::vector<std::shared_ptr<KMCityModel>> city_list;
    std::shared_ptr<KMCityModel> mycity;
};
