#pragma once

#include <string>

// Told by the series picker which series the user chose: its name and its id as text.
class SelectedCarDicDelegate {
public:
    virtual ~SelectedCarDicDelegate() = default;
    virtual void didSelectedCarDic(const std::string& dic, const std::string& modelId) = 0;
};
