#pragma once

#include <cstdint>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One served city, with its centre in the map service's offset coordinates.
class KMCityModel {
public:
    static const KMFieldTable<KMCityModel>& fields();

    std::int32_t cityId = 0;
    std::optional<std::string> name;
    double lat = 0;
    double lon = 0;
};
