/*
 * Maps the price object onto KMPriceModel using keys named like its members.
 */
#include "KMKit/KMPriceModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMPriceModel>& KMPriceModel::fields()
{
    using M = KMPriceModel;
    // All amounts and the offer's rate are read as 32-bit floats, so yuan values carry float
    // rounding; only the offer's name and link are text.
    static const KMFieldTable<M> table{{
        {"va_wash_car_price",       KMKind::float32, &M::va_wash_car_price},
        {"real_wash_car_price",     KMKind::float32, &M::real_wash_car_price},
        {"wheel_need_price",        KMKind::float32, &M::wheel_need_price},
        {"wheel_original_price",    KMKind::float32, &M::wheel_original_price},
        {"inside_need_price",       KMKind::float32, &M::inside_need_price},
        {"inside_original_price",   KMKind::float32, &M::inside_original_price},
        {"recommend_name",          KMKind::text,    &M::recommend_name},
        {"recommend_price_precent", KMKind::float32, &M::recommend_price_precent},
        {"recommend_url",           KMKind::text,    &M::recommend_url},
    }};
    return table;
}
