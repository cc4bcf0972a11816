/*
 * Decodes the coupon list answer through its field table. The "coupons" and "discounts" arrays
 * each become lists of new models, built through the element class's own table. The three text
 * keys overlay their current values.
 */
#include "KMKit/KMCouponListModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMCouponListModel>& KMCouponListModel::fields()
{
    using M = KMCouponListModel;
    static const KMFieldTable<M> table{{
        {"coupons",          KMKind::listOf<KMCouponModel>,   &M::coupons},
        {"discounts",        KMKind::listOf<KMDiscountModel>, &M::discounts},
        {"coupons_desc",     KMKind::text,                    &M::coupons_desc},
        {"service_area_url", KMKind::text,                    &M::service_area_url},
        {"coupon_buy_msg",   KMKind::text,                    &M::coupon_buy_msg},
    }};
    return table;
}

void KMCouponListModel::decdeResponseData(const boost::json::object& answer)
{
    // All keys are read from the top level of the answer. Nothing is committed here, unlike the
    // start-up configuration.
    KMJSONMapper::fill(*this, answer);
}
