#pragma once

#include <boost/json/fwd.hpp>
#include <string>

// Base of the models that survive restarts: a JSON copy of the model kept in the user
// defaults under "SC_" followed by the class name.
class SeralizeableModel {
public:
    virtual ~SeralizeableModel() = default;

    virtual std::string className() const = 0;
    virtual boost::json::object toJSONObject() const = 0;            // the stored JSON form
    virtual void fillFromJSON(const boost::json::object& json) = 0;  // overlay: absent keys keep values

    bool load();          // fills the model from the stored copy; false (and unchanged) when none
    // Stores the copy (NaN as 0, infinities clamped, invalid UTF-8 replaced); does not force the
    // defaults to disk. False, with the earlier copy kept, when the copy could not be read back.
    bool commit() const;
    // Removes the stored copy; the values in memory stay. Models that must forget more extend it.
    virtual void reset();

    std::string storageKey() const { return "SC_" + className(); }
};
