#pragma once

#include <string>

// Told by the brand picker which model the user chose: brand name, series name and series id
// as text. The pickers do not close themselves; the delegate does.
class SelectCarMakerDicDelegate {
public:
    virtual ~SelectCarMakerDicDelegate() = default;
    virtual void didSelectedCarMaker(const std::string& carMaker, const std::string& dic, const std::string& modelId) = 0;
};
