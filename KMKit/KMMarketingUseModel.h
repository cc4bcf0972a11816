#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMMarketingUseItemModel.h"

#include <memory>
#include <vector>

template <class Model>
class KMFieldTable;

// What accepting a marketing offer changes in the order, in the server's order.
class KMMarketingUseModel : public IResponseModel {
public:
    static const KMFieldTable<KMMarketingUseModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    std::vector<std::shared_ptr<KMMarketingUseItemModel>> actions;
};
