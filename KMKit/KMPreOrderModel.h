#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMCityModel.h"
#include "KMKit/KMEtaModel.h"
#include "KMKit/KMPriceModel.h"
#include "KMKit/KMValueAddedModel.h"
#include "KMKit/KMVisibleVAModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Model>
class KMFieldTable;

// The server's estimate for a wash at a map position: times, prices, bookable added services and
// the slider items. Decoding it also updates interior cleaning, the log-in flag and the city.
class KMPreOrderModel : public IResponseModel {
public:
    static const KMFieldTable<KMPreOrderModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    std::optional<std::string> region_code;                      // the order is placed with it
    std::shared_ptr<KMEtaModel> eta;
    std::shared_ptr<KMCityModel> mycity;
    std::shared_ptr<KMPriceModel> price;
    std::vector<std::shared_ptr<KMValueAddedModel>> valueAddeds;
    std::vector<std::shared_ptr<KMVisibleVAModel>> visibleVAs;   // the home map appends reserve to it
    std::shared_ptr<KMValueAddedModel> washCar;                  // the plain wash
    std::int64_t select_va = 0;                                  // slider item to preselect
    std::int32_t clean_inside_on = 0;                            // 1: interior cleaning is offered
    std::optional<std::string> stopDescription;                  // why no order is possible now
    std::shared_ptr<KMVisibleVAModel> reserve;                   // the reservation's slider item
};
