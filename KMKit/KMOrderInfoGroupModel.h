/*
 * Declares the order-list page answer. fields() describes its single list member, and
 * decdeResponseData fills that member from the answer through the table.
 */
#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMOrderInfoModel.h"

#include <memory>
#include <vector>

template <class Model>
class KMFieldTable;

// One page of the order list.
class KMOrderInfoGroupModel : public IResponseModel {
public:
    static const KMFieldTable<KMOrderInfoGroupModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    std::vector<std::shared_ptr<KMOrderInfoModel>> orders;
};
