/*
 * Maps the timing answer for a position to its members. The three dates have the date kind, which
 * the mapper skips, so readDates converts them after the rows are read and writeDates emits them
 * after the rows are written. prompt, needReserve and reserveMsg go through the ordinary rows.
 */
#include "KMKit/KMEtaModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONConvert.h"

const KMFieldTable<KMEtaModel>& KMEtaModel::fields()
{
    using M = KMEtaModel;
    // The keys equal the member names. The date rows keep the dates listed in the table while the
    // two steps do the conversion.
    static const KMFieldTable<M> table{
        {
            {"orderDate",     KMKind::date, &M::orderDate},
            {"beginWorkTime", KMKind::date, &M::beginWorkTime},
            {"endWorkTime",   KMKind::date, &M::endWorkTime},
            {"prompt",        KMKind::text, &M::prompt},
            {"needReserve",   KMKind::flag, &M::needReserve},
            {"reserveMsg",    KMKind::text, &M::reserveMsg},
        },
        &M::readDates,
        &M::writeDates,
    };
    return table;
}

// The server sends the dates as seconds since 1970; other kinds of value leave them as they are.
void KMEtaModel::readDates(const boost::json::object& json)
{
    // Each date is read on its own, so an answer that carries only orderDate updates just that
    // date.
    KMJSONConvert::readDate(orderDate, json, "orderDate");
    KMJSONConvert::readDate(beginWorkTime, json, "beginWorkTime");
    KMJSONConvert::readDate(endWorkTime, json, "endWorkTime");
}

void KMEtaModel::writeDates(boost::json::object& json) const
{
    // Dates that are none are skipped, so a fresh model writes only prompt and needReserve (and
    // reserveMsg once it is set).
    KMJSONConvert::writeDate(orderDate, json, "orderDate");
    KMJSONConvert::writeDate(beginWorkTime, json, "beginWorkTime");
    KMJSONConvert::writeDate(endWorkTime, json, "endWorkTime");
}
