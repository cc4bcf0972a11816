/*
 * Turns the page's JSON into a discount model. When the wash order opens, it hands that page both
 * the discount and the discount's service.
 */
#include "ordering/KMDiscountMapViewController.h"

#include <boost/json/value.hpp>

#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMPageData.h"
#include "ordering/KMWashOrderViewController.h"

void KMDiscountMapViewController::setInitData(const boost::json::object& data) {
    discount = KMJSONMapper::modelWith<KMDiscountModel>(data);
}

void KMDiscountMapViewController::fillWashOrder(KMWashOrderViewController& page) const {
    // Without a discount, or without an id that wholeNumber accepts, the default service falls
    // back to 0.
    const auto service = discount && discount->value_added_type_id
                             ? KMPageData::wholeNumber(boost::json::value(*discount->value_added_type_id))
                             : std::nullopt;
    page.defaultSelectedVAId = service.value_or(0);
    page.defaultDiscount = discount;
}
