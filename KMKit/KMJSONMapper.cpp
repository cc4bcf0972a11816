/*
 * Routes KMJSONMapper's parsing and text writing through the platform's JSON codec.
 */
#include "KMKit/KMJSONMapper.h"

#include <boost/json/serialize.hpp>

#include "platform/base/JsonCodec.h"

std::optional<boost::json::object> KMJSONMapper::parseObject(std::string_view jsonData)
{
    return base::jsoncodec::parseObject(jsonData);
}

std::string KMJSONMapper::serialize(const boost::json::object& json)
{
    // The object is sanitized first, so NaN or invalid UTF-8 does not reach the serializer.
    return boost::json::serialize(base::jsoncodec::sanitized(json));
}
