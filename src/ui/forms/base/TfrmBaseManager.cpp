/*
 * Lays out a list window as a tool bar above a client area and keeps the grids it registers, in
 * order, tying each column layout to that order. formShow applies the menu item's rights, opens
 * the data and restores each grid's layout; formClose saves each layout and closes the grid's
 * model. ToExcel writes a grid's rows to a new file, using the visible columns in their on-screen
 * order.
 */
#include "forms/base/TfrmBaseManager.h"

#include "app/Maker.h"
#include "common/Prompter.h"
#include "common/SpreadsheetExport.h"
#include "session/Tdm.h"
#include "forms/base/ModuleIfTrue.h"
#include "widgets/DataGrid.h"
#include "widgets/Desktop.h"
#include "widgets/GridServices.h"
#include "widgets/ToolBar.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QVBoxLayout>

namespace kv::ui {

TfrmBaseManager::TfrmBaseManager(Tdm& dm, QWidget* parent) : TfrmBase(parent, &dm)
{
    m_toolBar = new ToolBar(this);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("pnlClient"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_toolBar);
    box->addWidget(m_client, 1);
}

void TfrmBaseManager::registerGrid(DataGrid* grid)
{
    // A null grid or one already registered is ignored, so each grid gets one index and one layout
    // name; the order of registration sets that index.
    if (!grid || m_grids.contains(grid)) return;
    m_grids << grid;
    grid->setFontSize(dm().settings.fontSize());
    // Formats are set here only when the grid already has a model; a model set later gets them in
    // formShow.
    if (grid->model()) grid->model()->setFormats(grid::DisplayFormats::fromSettings(dm().settings));
}

QString TfrmBaseManager::layoutName(int gridIndex) const
{
    // For a window "frmA", index 0 gives "frmA", and index 1 with a grid named "DBGridDetail"
    // gives "frmA_DBGridDetail".
    return gridIndex == 0 ? objectName() : objectName() + QLatin1Char('_') + m_grids[gridIndex]->objectName();
}

void TfrmBaseManager::formShow()
{
    // The rights are applied before openData, so the window's lists open with the operator's
    // rights already in place.
    if (!m_moduleName.isEmpty()) ModuleIfTrue(dm(), m_moduleName, this);
    openData();
    for (int i = 0; i < m_grids.size(); ++i) {
        if (m_grids[i]->model()) m_grids[i]->model()->setFormats(grid::DisplayFormats::fromSettings(dm().settings));
        GetDBGridCol(dm(), layoutName(i), m_grids[i]);
    }
}

void TfrmBaseManager::formClose()
{
    for (int i = 0; i < m_grids.size(); ++i) {
        SaveDBGridCol(dm(), layoutName(i), m_grids[i]);
        if (m_grids[i]->model()) m_grids[i]->model()->close();
    }
}

void TfrmBaseManager::ToExcel(DataGrid* grid, const QString& sheetName)
{
    Q_UNUSED(sheetName);
    grid::SqlTableModel* model = grid ? grid->model() : nullptr;
    if (!model || !model->isOpen() || model->rowCount() == 0) {
        ShowWarning(QStringLiteral("没有数据可导出。"));
        return;
    }
    const QString name = prompter().saveFileName(app::kMakerName + QStringLiteral("软件数据导出程序") + app::kMakerWebSite,
                                                 QString(), QStringLiteral("Excel文件类型 (*.xlsx *.xls)"));
    if (name.isEmpty()) return;
    const QString file = exportFileName(name);
    // Only a file the user has just named may be written, and never over one that exists.
    if (QFileInfo::exists(name) || QFileInfo::exists(file)) {
        ShowWarning(QStringLiteral("文件已经存在，请输入其它的文件名。"));
        return;
    }
    // Every row is fetched first so the file holds the whole result, not only the rows read so
    // far.
    model->fetchAll();
    QList<int> columns;
    const QHeaderView* header = grid->view()->horizontalHeader();
    // The columns follow the on-screen order and skip hidden ones: with logical columns 0, 1 and 2
    // shown as 2, 0, 1 and column 0 hidden, the list is 2, 1.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical)) columns << logical;
    }
    if (!ExportGridToExcel(*model, columns, file, model->formats().money)) {
        ShowError(QStringLiteral("导出文件失败，请您重新试一下次。"));
        return;
    }
    if (AskYesNo(QStringLiteral("文件已经成功导出，是否现在打开该文件？"))) openWithDefaultProgram(file);
}

} // namespace kv::ui
