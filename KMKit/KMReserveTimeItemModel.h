#pragma once

#include "KMKit/KMNumber.h"

#include <cstdint>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One bookable time slot of a reservation. Its numbers go back to the server as they came.
class KMReserveTimeItemModel {
public:
    static const KMFieldTable<KMReserveTimeItemModel>& fields();

    bool canorder = false;
    std::optional<KMNumber> start_time;   // identifies the slot; sent as "starttime"
    std::optional<KMNumber> end_time;     // sent as "endtime"
    std::optional<KMNumber> date;         // the day of the slot
    std::optional<std::string> datemsg;
    std::optional<std::string> timemsg;
    std::optional<std::string> price;     // yuan, as text
    std::optional<std::string> taxmsg;
    std::optional<std::string> fullmsg;   // shown instead of the price when the slot is full
    bool recommend = false;
    std::optional<std::string> sale;
    std::int32_t timpid = 0;
    std::int32_t workernum = 0;
};
