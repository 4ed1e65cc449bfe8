#pragma once
#include <QString>

namespace kv { class Tdm; }

namespace kv::ui {

class DataGrid;

// The grid services of the data module, by their names.

// Footer line: "合计" in the first column and the total of every column whose title is
// one of the comma-separated captions ("单据金额,优惠金额"). Never fails.
void DBGridEhSum(DataGrid* dataGrid, const QString& fieldNames);
// Stores the grid's column layout in GridDB/<fileName>.db when its list is open.
// Errors are swallowed: a layout that cannot be written is simply not remembered.
void SaveDBGridCol(const Tdm& dm, const QString& fileName, DataGrid* dataGrid);
// Restores the layout stored by SaveDBGridCol; without a file every column is 100 wide.
void GetDBGridCol(const Tdm& dm, const QString& fileName, DataGrid* dataGrid);
// Widens each column to its longest text among the rows read so far, plus 5 characters.
void AutoFitGridColumns(DataGrid* grid);

} // namespace kv::ui
