/*
 * Adapts the data module's grid calls to DataGrid. It sets up a footer of totals from a caption
 * list, saves and restores the column layout in a file under the application directory, and fits
 * column widths to their text. The layout calls do nothing unless the grid has an open model.
 */
#include "widgets/GridServices.h"

#include "common/GridAutoFit.h"
#include "session/Tdm.h"
#include "grid/GridLayout.h"
#include "widgets/DataGrid.h"

#include <QHeaderView>

namespace kv::ui {

void DBGridEhSum(DataGrid* dataGrid, const QString& fieldNames)
{
    if (!dataGrid) return;
    QStringList captions;
    // Parts are trimmed after empty ones are skipped, so "单据金额, 优惠金额" gives two captions.
    for (const QString& c : fieldNames.split(QLatin1Char(','), Qt::SkipEmptyParts)) captions << c.trimmed();
    dataGrid->setFooterVisible(true);
    dataGrid->setSumCaptions(captions);
}

void SaveDBGridCol(const Tdm& dm, const QString& fileName, DataGrid* dataGrid)
{
    // A failed write (std::exception) is dropped here, so closing a window goes on.
    if (!dataGrid || !dataGrid->model() || !dataGrid->model()->isOpen()) return;
    try {
        grid::saveGridLayout(grid::gridLayoutPath(dm.appDir, fileName), dataGrid->layout());
    } catch (const std::exception&) {
        // Closing a window never fails visibly.
    }
}

void GetDBGridCol(const Tdm& dm, const QString& fileName, DataGrid* dataGrid)
{
    if (!dataGrid || !dataGrid->model() || !dataGrid->model()->isOpen()) return;
    // Without a stored layout, each column is fitted to its content and kept between 100 and 360
    // wide.
    if (const auto layout = grid::loadGridLayout(grid::gridLayoutPath(dm.appDir, fileName)))
        dataGrid->applyLayout(*layout);
    else
        dataGrid->fitColumnsToContent(100, 360);
}

void AutoFitGridColumns(DataGrid* grid)
{
    if (!grid || !grid->model()) return;
    // The current row is remembered and set again after the resizing.
    const int current = grid->currentRow();
    QList<int> columns;
    for (int c = 0; c < grid->model()->columnCount(); ++c) columns << c;
    // The widths count characters of the 8-bit code page; a character is about the
    // average glyph width of the grid's font.
    const QList<int> widths = autoFitGridWidths(*grid->model(), columns, current);
    // A width of 12 characters at an average glyph width of 7 becomes 84; the floor of 1 keeps a
    // zero font metric from collapsing every column.
    const int charWidth = qMax(1, grid->view()->fontMetrics().averageCharWidth());
    for (int i = 0; i < columns.size(); ++i) grid->view()->horizontalHeader()->resizeSection(columns[i], widths[i] * charWidth);
    grid->setCurrentRow(current);
}

} // namespace kv::ui
