#pragma once
#include "grid/GridColumn.h"
#include "masterdata/GoodsUnits.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::masterdata {

// The goods' further units laid out as columns of one row, so that a sheet carries them:
// "单位2", "单位2换算", "单位2条码", "单位2进价", "单位2售价", then the same for "单位3".
struct UnitColumn {
    QString column;  // Unit2, Unit2Rate, Unit2SN, Unit2Price, Unit2OutPrice, Unit3, ...
    QString caption; // "单位2"
    grid::ColumnKind kind = grid::ColumnKind::Text;
};

// The kMaxGoodsUnits × 5 columns, unit by unit: name, rate, barcode, purchase and sale price.
const QList<UnitColumn>& goodsUnitColumns();

// The columns as the goods list reads them: each the matching unit of the row's SpCode
// (in the units' stored order), NULL where the goods have fewer units.
QStringList goodsUnitSelects();

// The units a row gives by column (texts as written); a unit whose cells are all empty
// is none. Empty when the row gives no unit.
QList<GoodsUnit> unitsOfRow(const QHash<QString, QString>& cells);

} // namespace kv::masterdata
