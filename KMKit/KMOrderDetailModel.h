#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMOrderCommentModel.h"
#include "KMKit/KMOrderPicModel.h"
#include "KMKit/KMOrderShareModel.h"
#include "KMKit/KMOrderStateModel.h"
#include "KMKit/KMRatingModel.h"
#include "KMKit/KMUserCarModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Model>
class KMFieldTable;

// The full detail of one placed order: its state and history, times, car, photos, share texts,
// comment and rating. Filled from the "order" of a detail answer or nested in an order answer.
class KMOrderDetailModel : public IResponseModel {
public:
    static const KMFieldTable<KMOrderDetailModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    std::optional<std::string> orderId;
    std::optional<std::string> orderNum;          // shown to the user
    std::optional<std::string> server_items_desc;
    std::optional<std::string> address;
    std::optional<std::string> remark;
    std::optional<std::string> worker_mobile;
    double eta = 0;                               // expected arrival, seconds since 1970
    double eta_begin = 0;                         // start of the arrival window, seconds since 1970
    double reserve_time_begin = 0;                // seconds since 1970
    double reserve_time_end = 0;                  // seconds since 1970
    std::int32_t stateCode = 0;                   // 20, 30, 40, 50, 60, 65 or 70
    bool va_needpay = false;                      // added services wait for payment
    std::int32_t orderType = 0;                   // 10 an order for now, 20 a reservation
    std::int32_t show_remind = 0;                 // non-zero: the washer can be reminded
    std::shared_ptr<KMOrderShareModel> share;
    std::shared_ptr<KMOrderCommentModel> comment;
    std::shared_ptr<KMRatingModel> rating;
    std::shared_ptr<KMUserCarModel> car;
    std::vector<std::shared_ptr<KMOrderStateModel>> stateList;
    std::vector<std::shared_ptr<KMOrderPicModel>> picList;
    bool complaint = false;                       // a complaint has been filed
    std::optional<std::string> complaint_texts;   // complaint topics separated by "|"
};
