// Server answers into every response model and into the request status. Beyond not crashing:
// what a model holds is written as JSON that reads back into the same model, a persisted model's
// stored copy survives a reload of the defaults, and a status message is text, empty or decimal.
#include <boost/json/object.hpp>
#include <cstddef>
#include <cstdint>
#include <regex>
#include <string_view>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMBannerModel.h"
#include "KMKit/KMCityListModel.h"
#include "KMKit/KMCouponListModel.h"
#include "KMKit/KMDiscountListModel.h"
#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMMarketingModel.h"
#include "KMKit/KMMarketingUseModel.h"
#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderInfoGroupModel.h"
#include "KMKit/KMPreOrderModel.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMKit/KMReserveOrderTimeModel.h"
#include "KMKit/KMReserveProOrderModel.h"
#include "KMKit/KMSplashModel.h"
#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/KMVcodeLoginModel.h"
#include "KMKit/Network/KMRequestError.h"
#include "fuzz/FuzzCheck.h"
#include "platform/base/JsonCodec.h"
#include "platform/base/UserDefaults.h"
#include "fuzz/FuzzEnvironment.h"

namespace {

// The model's JSON reads back into a fresh model that writes the same JSON.
template <class Model>
void expectReadsBack(const Model& model) {
    const boost::json::object written = KMJSONMapper::toJSON(model);
    const auto text = base::jsoncodec::serialize(written);
    if (!text) return;   // nested deeper than a store may hold: commit() refuses it, tested below
    const auto parsed = base::jsoncodec::parseObject(*text);
    FUZZ_CHECK(parsed && *parsed == written);
    Model copy;
    KMJSONMapper::fill(copy, *parsed);
    FUZZ_CHECK(KMJSONMapper::toJSON(copy) == written);
}

template <class Model>
void decode(const boost::json::object& answer) {
    Model model;
    model.decdeResponseData(answer);
    expectReadsBack(model);
}

// A persisted model's stored copy is the model, also after the defaults were written and read again.
template <class Model>
void decodeAndStore(const boost::json::object& answer) {
    Model model;
    model.decdeResponseData(answer);
    expectReadsBack(model);
    const bool committed = model.commit();
    FUZZ_CHECK(committed == base::jsoncodec::serialize(model.toJSONObject()).has_value());
    if (!committed) return;
    auto& defaults = base::UserDefaults::standard();
    FUZZ_CHECK(defaults.synchronize());
    defaults.reload();
    Model loaded;
    FUZZ_CHECK(loaded.load());
    FUZZ_CHECK(loaded.toJSONObject() == model.toJSONObject());
}

void checkStatus(const boost::json::object& answer) {
    static const std::regex decimal("-?[0-9]+(\\.[0-9]+)?");
    const KMRequestError error = KMRequestError::fromAnswer(answer);
    const auto* message = answer.if_contains("message");
    if (message && message->is_string()) {
        FUZZ_CHECK(error.errorMessage == std::string_view(message->get_string()));
    } else {
        FUZZ_CHECK(error.errorMessage.empty() || std::regex_match(error.errorMessage, decimal));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzEnvironment();
    const auto answer = KMJSONMapper::parseObject(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!answer) return 0;
    checkStatus(*answer);
    decodeAndStore<KMAppInitModel>(*answer);
    decodeAndStore<KMUserProfileModel>(*answer);
    decodeAndStore<KMUserCarModel>(*answer);
    decode<KMBannerModel>(*answer);
    decode<KMCityListModel>(*answer);
    decode<KMCouponListModel>(*answer);
    decode<KMDiscountListModel>(*answer);
    decode<KMMarketingModel>(*answer);
    decode<KMMarketingUseModel>(*answer);
    decode<KMOrderAddModel>(*answer);
    decode<KMOrderDetailModel>(*answer);
    decode<KMOrderInfoGroupModel>(*answer);
    decode<KMPreOrderModel>(*answer);
    decode<KMProValueaddSelectDiscountModel>(*answer);
    decode<KMReserveOrderTimeModel>(*answer);
    decode<KMReserveProOrderModel>(*answer);
    decode<KMSplashModel>(*answer);
    decode<KMVcodeLoginModel>(*answer);
    return 0;
}
