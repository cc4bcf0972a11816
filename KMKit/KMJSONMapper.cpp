#include "KMKit/KMJSONMapper.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

std::optional<boost::json::object> KMJSONMapper::parseObject(std::string_view jsonData)
{
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(jsonData, error);
    if (error)
        return std::nullopt;
    if (auto* object = value.if_object())
        return std::move(*object);
    return std::nullopt;
}

std::string KMJSONMapper::serialize(const boost::json::object& json)
{
    return boost::json::serialize(json);
}
