/*
 * Declares the model of a discount list answer, holding the discounts and one descriptive text.
 */
#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMDiscountModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Model>
class KMFieldTable;

// The user's discounts for one service type.
class KMDiscountListModel : public IResponseModel {
public:
    static const KMFieldTable<KMDiscountListModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    // Rebuilt from each array the answer carries; non-object entries are dropped, and null clears
    // the list.
    std::vector<std::shared_ptr<KMDiscountModel>> discounts;
    std::optional<std::string> discounts_desc;
};
