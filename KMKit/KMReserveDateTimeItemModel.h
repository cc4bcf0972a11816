#pragma once

#include "KMKit/KMNumber.h"
#include "KMKit/KMReserveTimeItemModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Model>
class KMFieldTable;

// One bookable day of a reservation with its slots.
class KMReserveDateTimeItemModel {
public:
    static const KMFieldTable<KMReserveDateTimeItemModel>& fields();

    bool canorder = false;
    std::optional<KMNumber> date;   // the day, as the server identifies it
    std::optional<std::string> datemsg;
    std::optional<std::string> desc;
    std::optional<std::string> name;
    std::vector<std::shared_ptr<KMReserveTimeItemModel>> pairs;
};
