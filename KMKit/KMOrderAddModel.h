#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderPayDetailModel.h"
#include "KMKit/KMReserveOrderTimeModel.h"

#include <boost/json/fwd.hpp>
#include <memory>
#include <optional>

template <class Model>
class KMFieldTable;

// The answer of placing or paying an order: what is still to be paid, the placed order, fresh
// reservation slots after a refusal, and the payment data for Alipay or WeChat Pay.
class KMOrderAddModel : public IResponseModel {
public:
    static const KMFieldTable<KMOrderAddModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    std::shared_ptr<KMOrderPayDetailModel> pay_detail;   // none when no online payment is needed
    std::shared_ptr<KMOrderDetailModel> order;
    std::optional<boost::json::object> paySumInfo;       // {"platform": "ali" or "wx", "info": the payment data}
    std::shared_ptr<KMReserveOrderTimeModel> time_ret;   // fresh slots an error answer may carry

private:
    void setPaySumInfo(const char* platform, const boost::json::value* info);
};
