#pragma once

#include <cstdint>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One item of the home map's service slider.
class KMVisibleVAModel {
public:
    static const KMFieldTable<KMVisibleVAModel>& fields();

    std::int64_t vaId = 0;   // sent as "valueaddtype" by the next pre-order
    std::optional<std::string> btn_desc;
    std::optional<std::string> name;
    std::optional<std::string> pictag;
};
