#pragma once

#include <memory>
#include <string>
#include <vector>

class KMUserCarModel;

// Told by the car chooser which car the user chose, with the user's whole car list as the
// chooser last loaded it.
class KMCarSelectDelegate {
public:
    virtual ~KMCarSelectDelegate() = default;
    virtual void onCarSelected(const std::vector<std::shared_ptr<KMUserCarModel>>& carArray, const std::string& carId) = 0;
};
