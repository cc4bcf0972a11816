#pragma once

#include <boost/json/fwd.hpp>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// When work could begin and end at a position, and whether only a reservation is possible there.
class KMEtaModel {
public:
    static const KMFieldTable<KMEtaModel>& fields();

    // Dates in seconds since 1970.
    std::optional<double> orderDate;
    std::optional<double> beginWorkTime;   // earliest start of the work
    std::optional<double> endWorkTime;     // expected end of the plain wash
    std::optional<std::string> prompt;
    bool needReserve = false;              // the wash button shows reserveMsg instead of the wash page
    std::optional<std::string> reserveMsg;

private:
    void readDates(const boost::json::object& json);
    void writeDates(boost::json::object& json) const;
};
