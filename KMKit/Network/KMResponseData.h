#pragma once

#include <boost/json/object.hpp>
#include <memory>
#include <variant>

#include "KMKit/IResponseModel.h"

// The data a server call hands to its result block: the model that the answer filled (calls
// with a decode block, whatever the answer's code), the answer itself (calls without one), or
// nothing (transport failures and time-outs).
class KMResponseData {
public:
    KMResponseData() = default;
    explicit KMResponseData(std::shared_ptr<IResponseModel> model) : value_(std::move(model)) {}
    explicit KMResponseData(boost::json::object answer) : value_(std::move(answer)) {}

    // The filled model; nullptr when the data is not a model.
    std::shared_ptr<IResponseModel> model() const {
        const auto* model = std::get_if<std::shared_ptr<IResponseModel>>(&value_);
        return model ? *model : nullptr;
    }
    // The answer; nullptr when the data is not an answer.
    const boost::json::object* answer() const { return std::get_if<boost::json::object>(&value_); }
    bool isEmpty() const { return std::holds_alternative<std::monostate>(value_); }

private:
    std::variant<std::monostate, std::shared_ptr<IResponseModel>, boost::json::object> value_;
};
