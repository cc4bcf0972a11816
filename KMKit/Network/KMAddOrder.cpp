/*
 * Turns a filled KMAddOrder into the form fields and image parts of a wash order or of a
 * reservation. Each builder chains calls on one KMRequestParams, so the order of the calls is the
 * order of the fields.
 */
#include "KMKit/Network/KMAddOrder.h"

#include "KMKit/Network/KMRequestParams.h"
#include "platform/device/Location.h"

boost::json::object KMAddOrder::washOrderParams() const {
    KMRequestParams params;
    params.addTruncated("order_lat", order_lat)
        .addTruncated("order_lon", order_lon)
        .add("clean_inside", clean_inside)
        .add("clean_wheel", clean_wheel)
        .add("washcar_use_coupon", couponId.has_value())
        .add("not_disturb", disturb)
        .addIfGiven("carid", carId)
        .addOrEmpty("remark", comment)
        .addIfGiven("couponid", couponId)
        .addIfGiven("region_code", regionCode)
        .addOrEmpty("address", address)
        .addJoined("valueadds", valueadds)
        .addJoined("discounts", discounts);
    return params.object();
}

KMImages KMAddOrder::washOrderPhotos() const {
    KMImages images;
    // Parts are numbered from zero, so three photos give pic0, pic1 and pic2.
    for (std::size_t index = 0; index < photos.size(); ++index) images.emplace("pic" + std::to_string(index), photos[index]);
    return images;
}

boost::json::object KMAddOrder::reservationParams() const {
    KMRequestParams params;
    // The position goes through addTruncatedPosition, not through the named order_lat and
    // order_lon fields the wash order uses.
    params.addTruncatedPosition({order_lat, order_lon})
        .addOrEmpty("vaid", vaid)
        .addOrEmpty("carid", carId)
        .addOrEmpty("discountid", discountid)
        .add("starttime", starttime.stringValue())
        .add("endtime", endtime.stringValue())
        .addOrEmpty("remark", comment)
        .addOrEmpty("address", address)
        .addOrEmpty("referral_code", referral_code);
    return params.object();
}
