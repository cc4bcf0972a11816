#pragma once

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <string>
#include <vector>

// One brand of the brand picker, taken from a brand object of the car/models answer.
struct KMCarMakerEntry {
    std::string name;
    boost::json::array series;   // the brand's series objects ("name", "id")
    boost::json::value hotid;    // the brand's "id", as the answer gave it
    std::string logo;            // the logo's URL; empty when the brand has none
};

// One section of the brand picker: the popular brands ("热") or one run of brands whose
// pinyin starts with the same character.
struct KMCarMakerSection {
    std::string headerTitle;
    std::vector<KMCarMakerEntry> rowValues;   // hotCar in the popular section
};
