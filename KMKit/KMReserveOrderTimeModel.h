/*
 * Declares the reservation time answer. The field table in its source file fills these members
 * when decdeResponseData is given the answer.
 */
#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMDiscountModel.h"
#include "KMKit/KMReserveDateTimeItemModel.h"
#include "KMKit/KMReserveTimeItemModel.h"
#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMVasItem.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Model>
class KMFieldTable;

// The bookable days and slots of a reservation with their prices, for one service item and
// discount.
class KMReserveOrderTimeModel : public IResponseModel {
public:
    static const KMFieldTable<KMReserveOrderTimeModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    std::shared_ptr<KMUserCarModel> car;
    // default_time_pair and startnow_time_pair are slot objects read from their own keys, separate
    // from the entries of time_pairs.
    std::shared_ptr<KMReserveTimeItemModel> default_time_pair;
    std::shared_ptr<KMReserveTimeItemModel> startnow_time_pair;
    std::shared_ptr<KMDiscountModel> discount;
    std::vector<std::shared_ptr<KMReserveDateTimeItemModel>> time_pairs;
    // Read from the answer's "va" key.
    std::shared_ptr<KMVasItem> va;
    std::optional<std::string> ad_sale;
};
