/*
 * Fills a row's type, model and photo tag; height stays 0 until a caller sets it.
 */
#include "orders/KMCellData.h"

#include <utility>

std::shared_ptr<KMCellData> KMCellData::create(std::int64_t cellType, Model cellData, std::int64_t cellPicTag) {
    auto row = std::make_shared<KMCellData>();
    row->cellType = cellType;
    row->cellData = std::move(cellData);
    row->cellPicTag = cellPicTag;
    return row;
}
