#pragma once

#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// What sharing an order sends.
class KMOrderShareModel {
public:
    static const KMFieldTable<KMOrderShareModel>& fields();

    std::optional<std::string> btn;   // title of the share button
    std::optional<std::string> msg;
    std::optional<std::string> url;
};
