/*
 * Reads the service to preselect from the page data and passes it to the wash order without a
 * discount.
 */
#include "ordering/KMUseCashMapViewController.h"

#include <limits>

#include "KMKit/KMPageData.h"
#include "ordering/KMWashOrderViewController.h"

// A missing key, a value that is not a whole number, or one outside the int32 range (3000000000,
// for instance) all leave 0.
void KMUseCashMapViewController::setInitData(const boost::json::object& data) {
    const auto* value = data.if_contains("value_added_type_id");
    const auto service = value ? KMPageData::wholeNumber(*value) : std::nullopt;
    const bool fits = service && *service >= std::numeric_limits<std::int32_t>::min() &&
                      *service <= std::numeric_limits<std::int32_t>::max();
    selectedVAId = fits ? static_cast<std::int32_t>(*service) : 0;
}

void KMUseCashMapViewController::fillWashOrder(KMWashOrderViewController& page) const {
    page.defaultSelectedVAId = selectedVAId;
    page.defaultDiscount = nullptr;
}
