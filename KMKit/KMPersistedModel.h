#pragma once

#include "KMKit/KMJSONMapper.h"
#include "KMKit/SeralizeableModel.h"

// Base of the persisted data models: their stored JSON copy is what the mapper writes from the
// model's field table, and loading it fills the model back by the same table.
template <class Model>
class KMPersistedModel : public SeralizeableModel {
public:
    boost::json::object toJSONObject() const override
    {
        return KMJSONMapper::toJSON(static_cast<const Model&>(*this));
    }

    void fillFromJSON(const boost::json::object& json) override
    {
        KMJSONMapper::fill(static_cast<Model&>(*this), json);
    }
};
