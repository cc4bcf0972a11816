#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMReservePriceModel.h"
#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMVasItem.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Model>
class KMFieldTable;

// The answer of the reservation pre-order: the car and the service items that can be reserved
// at the position.
class KMReserveProOrderModel : public IResponseModel {
public:
    static const KMFieldTable<KMReserveProOrderModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    std::shared_ptr<KMUserCarModel> car;
    std::vector<std::shared_ptr<KMVasItem>> vasArray;
    std::optional<std::string> ad_sale;
    std::optional<std::string> agreement_msg;
    std::optional<std::string> agreement_url;
    std::shared_ptr<KMReservePriceModel> price;
};
