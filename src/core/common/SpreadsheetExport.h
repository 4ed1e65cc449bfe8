#pragma once
#include <QAbstractItemModel>
#include <QList>
#include <QString>

namespace kv {

// The file an export writes: the name itself when it ends in ".xlsx"; ".xls" becomes ".xlsx"
// (the workbook is always the .xlsx format); any other name gets ".xlsx" appended.
QString exportFileName(const QString& fileName);

// Writes a workbook with a header row of the column titles (the model's horizontal header)
// and every row of the given model columns, in that order. Values are read with EditRole and
// keep their type: numbers as numbers, Currency as numbers shown with the decimals of
// moneyFormat (a FloatSet format such as "0.00"), dates and date-times as dates, text as text.
// The file is written beside the target and moved into place only when complete. Returns
// false on any error, and when the name had to change (exportFileName) and a file of the
// changed name already exists: only a file the caller named is ever replaced.
bool ExportGridToExcel(const QAbstractItemModel& model, const QList<int>& columns, const QString& fileName,
                       const QString& moneyFormat = QStringLiteral("0.00"));

} // namespace kv
