#include "widgets/GridServices.h"

#include "db/Tdm.h"
#include "grid/GridLayout.h"
#include "widgets/DataGrid.h"

#include <QHeaderView>

namespace kv::ui {

void DBGridEhSum(DataGrid* gdGrid, const QString& AstrFieldNameList)
{
    if (!gdGrid) return;
    QStringList captions;
    for (const QString& c : AstrFieldNameList.split(QLatin1Char(','), Qt::SkipEmptyParts)) captions << c.trimmed();
    gdGrid->setFooterVisible(true);
    gdGrid->setSumCaptions(captions);
}

void SaveDBGridCol(const Tdm& dm, const QString& AFileName, DataGrid* AGrid)
{
    if (!AGrid || !AGrid->model() || !AGrid->model()->isOpen()) return;
    try {
        grid::saveGridLayout(grid::gridLayoutPath(dm.appDir, AFileName), AGrid->layout());
    } catch (const std::exception&) {
        // Closing a window never fails visibly.
    }
}

void GetDBGridCol(const Tdm& dm, const QString& AFileName, DataGrid* AGrid)
{
    if (!AGrid || !AGrid->model() || !AGrid->model()->isOpen()) return;
    if (const auto layout = grid::loadGridLayout(grid::gridLayoutPath(dm.appDir, AFileName)))
        AGrid->applyLayout(*layout);
    else
        AGrid->setAllColumnWidths(100);
}

namespace {
// Width in bytes of the 8-bit Chinese code page: one for ASCII, two for the rest.
int codePageWidth(const QString& s)
{
    int n = 0;
    for (QChar c : s) n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}
} // namespace

void AutoFitGridColumns(DataGrid* grid)
{
    if (!grid || !grid->model()) return;
    const grid::SqlTableModel* m = grid->model();
    const int current = grid->currentRow();
    const int rows = qMin(m->rowCount(), 1000);
    const int charWidth = qMax(1, grid->view()->fontMetrics().averageCharWidth());
    for (int c = 0; c < m->columnCount(); ++c) {
        const bool nullHere = current >= 0 && m->index(current, c).data(grid::SqlTableModel::RawRole).isNull();
        int longest = nullHere ? 10 : codePageWidth(m->columns()[c].caption.trimmed());
        for (int r = 0; r < rows; ++r)
            longest = qMax(longest, codePageWidth(m->index(r, c).data().toString().trimmed()));
        grid->view()->horizontalHeader()->resizeSection(c, (longest + 5) * charWidth);
    }
    grid->setCurrentRow(current);
}

} // namespace kv::ui
