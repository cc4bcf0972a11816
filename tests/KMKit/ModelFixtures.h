#pragma once

#include <boost/json/fwd.hpp>
#include <string>
#include <string_view>

// Server answers for the model tests, one per decoder, each carrying every field of its models.
namespace fixtures {

// The object that a test's JSON text holds; a test failure (and an empty object) when it is not one.
boost::json::object parse(std::string_view json);
// The object at a dotted key path inside `json` (array elements by index); empty when missing.
boost::json::object at(const boost::json::object& json, std::string_view path);
// The JSON copy that a persisted model keeps in the user defaults under `key`; empty when none.
boost::json::object storedCopy(const std::string& key);

boost::json::object errorAnswer();
boost::json::object appInitAnswer();
boost::json::object profileAnswer();
boost::json::object carDetailAnswer();
boost::json::object vcodeAnswer();
boost::json::object cityListAnswer();
boost::json::object preOrderAnswer();
boost::json::object reservePreOrderAnswer();
boost::json::object reserveTimeAnswer();
boost::json::object orderListAnswer();
boost::json::object orderDetailAnswer();
boost::json::object orderAddAnswer();
boost::json::object couponListAnswer();
boost::json::object discountListAnswer();
boost::json::object valueaddPayAnswer();
boost::json::object marketingAnswer();
boost::json::object marketingUseAnswer();
boost::json::object bannerAnswer();
boost::json::object splashAnswer();

}  // namespace fixtures
