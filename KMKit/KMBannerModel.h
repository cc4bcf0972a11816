/*
 * Declares the holder of the message banner list that a server answer fills.
 */
#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMBannerItemModel.h"

#include <memory>
#include <vector>

template <class Model>
class KMFieldTable;

// The current message banners.
class KMBannerModel : public IResponseModel {
public:
    static const KMFieldTable<KMBannerModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    // Replaced as a whole whenever the answer carries an array. Entries that are not objects are
    // dropped.
    std::vector<std::shared_ptr<KMBannerItemModel>> banner;
};
