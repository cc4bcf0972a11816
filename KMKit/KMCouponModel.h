#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One wash coupon of the user.
class KMCouponModel {
public:
    static const KMFieldTable<KMCouponModel>& fields();

    std::optional<std::string> couponId;   // sent as "couponid"
    bool invalid = false;                  // cannot be used now
    bool special = false;
    std::int32_t exp_days = 0;             // days of validity
    std::optional<double> expiration;      // end of validity, seconds since 1970
    std::optional<std::string> typeName;
    std::optional<std::string> cityname;   // city where it may be used
    std::optional<std::string> desc;

private:
    void readExpiration(const boost::json::object& json);
    void writeExpiration(boost::json::object& json) const;
};
