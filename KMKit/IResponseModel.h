#pragma once

#include <boost/json/fwd.hpp>

// A model that a server call fills: it receives the whole answer and reads its own keys.
class IResponseModel {
public:
    virtual ~IResponseModel() = default;
    virtual void decdeResponseData(const boost::json::object& answer) = 0;
};
