#pragma once
#include "db/Row.h"
#include "forms/base/TfrmBaseBaseInfoInput.h"
#include "forms/base/TfrmBaseInput.h"
#include "trade/Bill.h"
#include "trade/BillKind.h"

#include <QMap>
#include <QTableWidget>
#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QToolButton;

namespace kv::ui {

// The line grid of a bill: Enter is reported (editing or not) so the window can walk
// its Enter path, and the numeric columns accept only digits, ".", "-".
class BillGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit BillGrid(QWidget* parent = nullptr);
    void setNumericColumns(const QList<int>& columns) { m_numeric = columns; }
    bool isNumericColumn(int column) const { return m_numeric.contains(column); }

signals:
    void enterPressed(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<int> m_numeric;
};

// The base of every bill entry window: bill number, date, handler and summary, a grid of
// fifty lines, and the buttons 开单, 保存, 审核, 打印, 关闭 with the save-then-audit flow
// of the settings SaveAndSh and SavedPopPrint. Concrete windows supply their fields,
// columns, checks, save, audit and printing through the virtual operations.
class TfrmBaseBillInput : public TfrmBaseInput {
    Q_OBJECT
public:
    static constexpr int kLines = 50;

    // What the entry windows open from master data and reports. The application installs
    // the selection dialogs and the report window; tests install scripted ones.
    struct Pickers {
        // Goods chosen in the goods dialog for a bill type and warehouse, in selection order
        // (rows of ZlSpInfo); keyword empty: the dialog opens unfiltered.
        std::function<QList<db::Row>(QWidget* parent, const QString& keyword, const QString& billType, int ck)> goods;
        // The employee's name, empty when cancelled.
        std::function<QString(QWidget* parent)> employee;
        // "CusCode)CusName" of the chosen partner, empty when cancelled.
        std::function<QString(QWidget* parent)> partner;
        // Prints a saved bill; unset: the report window with the bill's template.
        std::function<void(QWidget* parent, const trade::BillKind& kind, const QString& billCode)> print;
    };
    static Pickers& pickers();
    // Opens the report window (TfrmReport) on a stored bill of the kind.
    static void PrintStoredBill(Tdm& dm, QWidget* parent, const trade::BillKind& kind, const QString& billCode);

    TfrmBaseBillInput(Tdm& dm, const trade::BillKind& kind, QWidget* parent = nullptr);

    // Each opens the window modally after its prepare step.
    virtual void AddRecord();
    virtual void EditRecord(const QString& ABillCode);
    virtual void ViewRecord(const QString& ABillCode);
    // The steps before showing: a new bill; a stored bill to change or to look at (false
    // when there is no such bill).
    void prepareAdd();
    bool prepareEdit(const QString& ABillCode);
    bool prepareView(const QString& ABillCode);

    const trade::BillKind& kind() const { return m_kind; }
    TOpType opType() const { return FOpt; }
    bool isSaved() const { return FIfSave; }
    BillGrid* strGrid() const { return m_grid; }
    QDateEdit* dDate() const { return m_date; }
    QLineEdit* edtEmp() const { return m_emp; }
    QLineEdit* edtRemark() const { return m_remark; }
    QLineEdit* edtFpCode() const { return m_fpCode; }
    QLineEdit* edtSn() const { return m_sn; }
    QPushButton* btnSh() const { return m_btnSh; }
    QPushButton* btnPrint() const { return m_btnPrint; }
    QToolButton* btnSelectSP() const { return m_btnSelect; }
    QAction* action(const QString& name) const;

    // Grid cells by line (1..50) and column.
    QString cell(int line, int column) const;
    void setCell(int line, int column, const QString& text);
    int currentLine() const { return m_grid->currentRow() + 1; }

    // "删除选中行": removes the current line from the grid; the lines below move up with
    // their line numbers. The stored bill keeps it until the bill is saved.
    void DeleteDetailInfo();

protected:
    // ---- the operations of a concrete window, in slot order ----
    virtual void InitGrid() {}
    virtual bool AuditBill() { return true; }
    virtual bool SaveNewBill() { return true; }
    virtual bool SaveEditedBill() { return true; }
    virtual void PrintBill() {}
    // Validates the input; shows a warning and returns false on the first failure.
    virtual bool CheckInput() { return true; }
    virtual bool NewBill();
    // Fills the goods chosen in the goods dialog into the grid (several at once).
    virtual void FillSpToGrid(const QList<db::Row>& goods, const QString& AstrBillType, int iCK);
    void FillSpToGrid_Sn(const QString& AstrSpSN, const QString& AstrBillType, int iCK);

    // Recomputes amounts and totals after the grid changed.
    virtual void RecalcTotals() {}
    // Opens the goods dialog: keyword typed in column 1 (Enter) or empty ("...").
    virtual void SelectGoods(const QString& keyword) { Q_UNUSED(keyword); }

    void FillCKInfo(QComboBox* combo);
    void SaveCusInfo(const QString& CusCode);

    // The grid's titles (column 0 first), the editable and numeric columns and the Enter
    // path: column → next column, 0 for the first column of the next line.
    void setColumns(const QStringList& titles, const QList<int>& editable, const QList<int>& numeric);
    void setEnterPath(const QMap<int, int>& path) { m_enterPath = path; }
    // Empties every line and numbers them from `first`.
    void clearGrid(int first = 1);
    // Moves to a cell and opens its editor.
    void editCell(int line, int column);
    int lineWithCode(const QString& code, int except = 0) const;
    int firstEmptyLine() const;
    // The lines whose code cell holds something.
    QList<int> usedLines() const;

    void setOpType(TOpType op);
    void setTitles(const QString& add, const QString& edit, const QString& view);
    // Shows the header and lines of a stored bill in view or edit mode.
    virtual void LoadBill(const trade::StoredBill& bill) { Q_UNUSED(bill); }

    void FormShow() override;
    void FormClose() override;
    void showEvent(QShowEvent* event) override;
    // Shows "扫描条码"; a scan fills lines as the bill type says.
    void showScanPanel(const QString& billType) { m_scanType = billType; m_snPanel->show(); }

    // The fields a concrete window adds go here (two columns, below the base's fields).
    int nextFieldRow() { return m_nextRow++; }

    TOpType FOpt = TOpType::otAdd;
    double FJK = 1.0;
    bool FIfSave = false;
    bool FisSh = false;
    QString FCusAddr, FCusPhone, FCusMan, FCusCode, FYsMoney, FYfMoney;

private:
    void onAddClicked();
    void onSaveClicked();
    void onAuditClicked();
    void onEnter(int row, int column);
    void onCurrentCellChanged();
    void onScan();
    void copyGrid();
    void askClearGrid();
    void placeSelectButton();
    QString layoutFile() const;
    void GetFormInfo();
    void SaveFormInfo();

    const trade::BillKind& m_kind;
    BillGrid* m_grid;
    QDateEdit* m_date;
    QLineEdit* m_emp;
    QLineEdit* m_remark;
    QLineEdit* m_fpCode;
    QLineEdit* m_sn;
    QWidget* m_snPanel;
    QPushButton* m_btnSh;
    QPushButton* m_btnPrint;
    QToolButton* m_btnSelect;
    QMap<int, int> m_enterPath;
    QList<int> m_editable;
    QString m_titleAdd, m_titleEdit, m_titleView;
    QString m_scanType;
    int m_nextRow = 3;
};

} // namespace kv::ui
