#pragma once

#include "KMKit/KMFieldTable.h"

#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Fills models from JSON and writes them back, by the field table that each model class
// declares as `static const KMFieldTable<Model>& fields()`. Filling is an overlay: keys that
// are absent keep the model's values.
class KMJSONMapper {
public:
    template <class Model>
    static void fill(Model& model, const boost::json::object& json)
    {
        Model::fields().fill(model, json);
    }

    // Fills from the UTF-8 text of one JSON object; false, with the model unchanged, when the
    // data is not one. Read by the stores' rules: doubles correctly rounded, numbers beyond the
    // double range as the largest finite double of their sign.
    template <class Model>
    static bool fillFromData(Model& model, std::string_view jsonData)
    {
        auto json = parseObject(jsonData);
        if (!json)
            return false;
        fill(model, *json);
        return true;
    }

    template <class Model>
    static std::shared_ptr<Model> modelWith(const boost::json::object& json)
    {
        auto model = std::make_shared<Model>();
        fill(*model, json);
        return model;
    }

    template <class Model>
    static boost::json::object toJSON(const Model& model)
    {
        return Model::fields().write(model);
    }

    template <class Model>
    static std::string toJSONData(const Model& model)
    {
        return serialize(toJSON(model));
    }

    static std::optional<boost::json::object> parseObject(std::string_view jsonData);
    // The JSON text, with NaN as 0, infinities clamped and invalid UTF-8 replaced by U+FFFD.
    static std::string serialize(const boost::json::object& json);
};
