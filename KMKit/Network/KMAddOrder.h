#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMKit/KMNumber.h"
#include "KMKit/Network/KMBFRequest.h"

// What an order page has collected for one order until it is placed: the wash-order page and
// the reservation page each keep one, fill it as the user chooses, and hand it to
// KMBFRequest::addOrderRequestWithResult or reserveOrderPlaceRequestWithResult, which read
// their own subsets of it through the form builders below.
class KMAddOrder {
public:
    double order_lat = 0;
    double order_lon = 0;
    double user_lon = 0;            // kept for the pages; the envelope carries the user's position
    double user_lat = 0;
    double user_pos_accuracy = 0;
    std::int32_t user_pos_source = 0;
    bool clean_inside = false;
    bool clean_wheel = false;
    bool disturb = false;
    std::optional<std::string> carId;
    std::optional<std::string> couponId;   // a coupon identifier, or the pages' codes for cash and discounts
    std::optional<std::string> regionCode;
    std::optional<std::string> comment;    // the remark typed by the user; sent as "remark"
    std::optional<std::string> address;
    std::vector<std::shared_ptr<ui::Image>> photos;
    std::vector<std::string> valueadds;
    std::vector<std::string> discounts;
    KMNumber starttime = std::int64_t{0};
    KMNumber endtime = std::int64_t{0};
    std::optional<std::string> vaid;
    std::optional<std::string> discountid;
    std::optional<std::string> remark;     // kept for the pages; both forms send `comment`
    std::optional<std::string> referral_code;
    double couponPrice = 0;                // shown by the wash-order page, never sent

    // The fields of a wash order, in the order the server expects them, and its photos as
    // the parts pic0, pic1, ...
    boost::json::object washOrderParams() const;
    KMImages washOrderPhotos() const;
    // The fields of a reservation, in order; a reservation has no photos.
    boost::json::object reservationParams() const;
};
