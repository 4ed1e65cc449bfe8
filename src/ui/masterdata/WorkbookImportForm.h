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

    // Opens the workbook as "打开要导入的EXCEL文件" does after its file dialog.
    void openWorkbook(const QString& file);
    void showSheet(const QString& name);
    void startImport();

    QPushButton *btnOpen, *btnImport, *btnTemplate, *btnHelp, *btnClose;
    QComboBox* cbbSheet;
    QTableView* grid;
    // By target column (SpCode, ClassID, SpState, ...).
    QHash<QString, QComboBox*> lists;

private:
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
