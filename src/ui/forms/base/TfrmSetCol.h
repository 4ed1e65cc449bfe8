#pragma once
#include "forms/base/TfrmBase.h"

class QPushButton;
class QTreeWidget;

namespace kv::ui {

class DataGrid;

// "表格列设置": which columns of a grid are shown, one ticked row per column.
class TfrmSetCol : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSetCol(QWidget* parent = nullptr);

    // Fills the list from the grid and shows the dialog modally.
    static void ShowMe(DataGrid* grid, QWidget* parent = nullptr);
    void load(DataGrid* grid);
    // The "保存设置(&S)" steps.
    void saveSettings();

    QTreeWidget* columnList() const { return m_list; }
    QPushButton* btnSave() const { return m_btnSave; }
    QPushButton* btnCancel() const { return m_btnCancel; }

private:
    DataGrid* m_grid = nullptr;
    QTreeWidget* m_list;
    QPushButton* m_btnSave;
    QPushButton* m_btnCancel;
};

} // namespace kv::ui
