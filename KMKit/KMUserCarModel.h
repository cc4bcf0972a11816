#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMPersistedModel.h"

#include <cstdint>
#include <optional>
#include <string>

// One car of the user: identifier, plate, brand and model, colour and picture. Filled from
// the "car" of a car-detail answer, or as an element of the profile and order answers.
class KMUserCarModel : public KMPersistedModel<KMUserCarModel>, public IResponseModel {
public:
    static const KMFieldTable<KMUserCarModel>& fields();
    std::string className() const override { return "KMUserCarModel"; }
    void decdeResponseData(const boost::json::object& answer) override;

    std::optional<std::string> carId;         // sent as "carid" by the order calls and as "id" by the car calls
    std::optional<std::string> plate;
    std::optional<std::string> model;         // series name
    std::optional<std::string> brand;
    std::optional<std::string> car_desc;      // one-line description
    std::optional<std::string> pic;           // photo URL
    std::optional<std::string> color;
    std::int32_t carmodelid = 0;              // series identifier, sent back on save
    std::optional<std::string> carsizeinfo;   // size class text
};
