#pragma once
#include "forms/base/TfrmBase.h"

#include <QList>

namespace kv::ui {

class DataGrid;
class ToolBar;

// The base of every list window (master data, bills, queries, class trees): a page of the
// main window with a tool bar. On first showing it applies the operator's control rights
// for its menu item, opens its data and restores the layouts of its grids; on closing it
// saves them.
class TfrmBaseManager : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseManager(Tdm& dm, QWidget* parent = nullptr);

    // Writes every row of the grid to a workbook the user names.
    virtual void ToExcel(DataGrid* grid, const QString& sheetName);

    ToolBar* toolBar() const { return m_toolBar; }
    // The main-menu item that opens the window, whose control rights apply to it.
    void setModuleName(const QString& itemName) { m_moduleName = itemName; }
    const QString& moduleName() const { return m_moduleName; }

protected:
    // Opens the window's lists (its SQL); runs on first showing, after the rights.
    virtual void openData() {}
    // A grid whose column layout is saved in GridDB/<window name>.db (the first grid) or
    // GridDB/<window name>_<grid name>.db (any further one). Font size and display
    // formats come from the settings.
    void registerGrid(DataGrid* grid);
    // The area below the tool bar that the window fills.
    QWidget* client() const { return m_client; }

    void formShow() override;
    void formClose() override;

private:
    QString layoutName(int gridIndex) const;

    ToolBar* m_toolBar;
    QWidget* m_client;
    QString m_moduleName;
    QList<DataGrid*> m_grids;
};

} // namespace kv::ui
