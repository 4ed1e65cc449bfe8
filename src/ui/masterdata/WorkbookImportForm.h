#pragma once
#include "common/Workbook.h"
#include "masterdata/WorkbookImport.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTableView;

namespace kv { class Tdm; }

namespace kv::ui {

class SheetTableModel;

// The body of an import window: the buttons, the sheet list, the grid "EXCEL数据表格" and
// one list per column of the table. The window it lives in closes (accept) after an import.
class WorkbookImportForm : public QWidget {
    Q_OBJECT
public:
    WorkbookImportForm(Tdm& dm, masterdata::MasterKind kind, QDialog* window);

    // The record's fields, by the names of their controls.
    QPushButton* btnOpen() const { return m_btnOpen; }
    QPushButton* btnImport() const { return m_btnImport; }
    QPushButton* btnTemplate() const { return m_btnTemplate; }
    QPushButton* btnHelp() const { return m_btnHelp; }
    QPushButton* btnClose() const { return m_btnClose; }
    QComboBox* cbbSheet() const { return m_cbbSheet; }
    QTableView* grid() const { return m_grid; }

    // Opens the workbook as "打开要导入的EXCEL文件" does after its file dialog.
    void openWorkbook(const QString& file);
    void showSheet(const QString& name);
    void startImport();

    // By target column (SpCode, ClassID, SpState, ...).
    QHash<QString, QComboBox*> lists;

private:
    QPushButton* m_btnOpen = nullptr;
    QPushButton* m_btnImport = nullptr;
    QPushButton* m_btnTemplate = nullptr;
    QPushButton* m_btnHelp = nullptr;
    QPushButton* m_btnClose = nullptr;
    QComboBox* m_cbbSheet = nullptr;
    QTableView* m_grid = nullptr;
    masterdata::ImportMapping mapping() const;
    void fillColumnLists();

    Tdm& m_dm;
    QDialog* m_window;
    const masterdata::ImportInfo& m_info;
    QString m_file; // the workbook open, as chosen
    WorkbookSheet m_sheet;
    SheetTableModel* m_model;
};

} // namespace kv::ui
