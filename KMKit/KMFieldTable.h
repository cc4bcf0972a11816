#pragma once

#include "KMKit/KMField.h"
#include "KMKit/KMJSONConvert.h"

#include <boost/json/object.hpp>
#include <initializer_list>
#include <vector>

// The one field table of a model class, read by the JSON mapper: the rows, plus the optional
// after-mapping step (runs after the rows have been read, with the same JSON object) and
// before-output step (runs after the rows have been written, on the JSON being produced).
template <class Model>
class KMFieldTable {
public:
    using AfterMapping = void (Model::*)(const boost::json::object& json);
    using BeforeOutput = void (Model::*)(boost::json::object& json) const;

    KMFieldTable(std::initializer_list<KMField<Model>> fields, AfterMapping afterMapping = nullptr,
                 BeforeOutput beforeOutput = nullptr)
        : fields_(fields), afterMapping_(afterMapping), beforeOutput_(beforeOutput)
    {
    }

    // An overlay: a property whose key (or key path) is absent keeps its value.
    void fill(Model& model, const boost::json::object& json) const
    {
        for (const auto& field : fields_) {
            if (const boost::json::value* value = KMJSONConvert::valueAtPath(json, field.keyPath))
                field.read(model, *value);
        }
        if (afterMapping_)
            (model.*afterMapping_)(json);
    }

    // Every property that holds a value, under its key; key paths that share a prefix write
    // into one nested object.
    boost::json::object write(const Model& model) const
    {
        boost::json::object json;
        for (const auto& field : fields_) {
            if (auto value = field.write(model))
                KMJSONConvert::setAtPath(json, field.keyPath, std::move(*value));
        }
        if (beforeOutput_)
            (model.*beforeOutput_)(json);
        return json;
    }

    const std::vector<KMField<Model>>& fields() const { return fields_; }

private:
    std::vector<KMField<Model>> fields_;
    AfterMapping afterMapping_ = nullptr;
    BeforeOutput beforeOutput_ = nullptr;
};
