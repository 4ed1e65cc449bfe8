#pragma once
#include "bills/BillDraft.h"
#include "db/Row.h"
#include "forms/base/BillServices.h"
#include "forms/base/TfrmBaseBaseInfoInput.h"
#include "forms/base/TfrmBaseInput.h"
#include "widgets/Icons.h"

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
    // Text typed into an open cell editor goes into the cell (closing, saving).
    void commitOpenEditor();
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
// of the settings SaveAndSh and SavedPopPrint. The window is a view over a bill draft
// (bills::BillDraft), which fills lines, works out amounts and checks the bill; the grid
// shows the draft's lines and passes what is typed to it. Concrete windows add their
// header fields through headerToDraft/headerFromDraft and show their totals.
class TfrmBaseBillInput : public TfrmBaseInput {
    Q_OBJECT
public:
    static constexpr int kLines = 50;

    TfrmBaseBillInput(Tdm& dm, const bills::BillKind& kind, BillServices services, QWidget* parent = nullptr);

    // Each opens the window modally after its prepare step.
    virtual void AddRecord();
    virtual void EditRecord(const QString& ABillCode);
    virtual void ViewRecord(const QString& ABillCode);
    // The steps before showing: a new bill; a stored bill to change or to look at (false
    // when there is no such bill).
    void prepareAdd();
    bool prepareEdit(const QString& ABillCode);
    bool prepareView(const QString& ABillCode);

    const bills::BillKind& kind() const { return m_kind; }
    const bills::BillDraft& draft() const { return m_draft; }
    const BillServices& services() const { return m_services; }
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

    // The window shows a bill that differs from the one last shown or saved.
    bool hasUnsavedChanges();

    // "删除选中行": removes the current line from the grid; the lines below move up with
    // their line numbers. The stored bill keeps it until the bill is saved.
    void DeleteDetailInfo();

protected:
    // ---- the operations of a concrete window, in slot order ----
    // The grid's columns as the kind lists them.
    virtual void InitGrid();
    // Audits the saved bill shown; the kind's messages on refusal or failure.
    virtual bool AuditBill();
    virtual bool SaveNewBill();
    virtual bool SaveEditedBill();
    virtual void PrintBill();
    // The draft's checks: the first refusal is shown and focuses its field, questions are
    // asked and answered; false when the save must not go on.
    virtual bool CheckInput();
    // A new bill: the draft's proposals shown.
    virtual bool NewBill();
    // Fills the goods chosen in the goods dialog into the grid (several at once).
    virtual void FillSpToGrid(const QList<db::Row>& goods, const QString& AstrBillType, int iCK);
    void FillSpToGrid_Sn(const QString& AstrSpSN, const QString& AstrBillType, int iCK);

    // Shows the totals after the grid changed.
    virtual void RecalcTotals() {}
    // Opens the goods dialog: keyword typed in column 1 (Enter) or empty ("...").
    virtual void SelectGoods(const QString& keyword);
    // The header fields of the concrete window into the draft, and back.
    virtual void headerToDraft() {}
    virtual void headerFromDraft() {}
    // Puts the focus on the field of a header or line column a refusal names.
    virtual void focusField(const QString& column, int line);

    void FillCKInfo(QComboBox* combo);
    void SaveCusInfo(const QString& CusCode);
    bills::BillDraft& draft() { return m_draft; }

    // The Enter path: column → next column, 0 for the first column of the next line.
    void setEnterPath(const QMap<int, int>& path) { m_enterPath = path; }
    // Empties every line and numbers them from `first`.
    void clearGrid(int first = 1);
    // Moves to a cell and opens its editor.
    void editCell(int line, int column);
    // Enter in the last header field: the first line's first cell, its editor open when
    // the kind says so.
    void enterGrid();
    // The lines whose code cell holds something.
    QList<int> usedLines() const;

    void setOpType(TOpType op);
    void setTitles(const QString& add, const QString& edit, const QString& view);
    // Shows the header and lines of a stored bill in view or edit mode.
    virtual void LoadBill(const bills::StoredBill& bill);
    // The whole draft into the window: header fields, lines, totals.
    void showDraft();
    // The draft's lines into the grid, without reporting the cells as typed.
    void renderLines();
    void renderLine(int index);

    void FormShow() override;
    // Unsaved changes ask "单据尚未保存，是否保存？": 是 saves (and closes when it did),
    // 否 discards, 取消 stays.
    bool FormCloseQuery() override;
    void FormClose() override;
    void showEvent(QShowEvent* event) override;
    // Shows "扫描条码"; a scan fills lines as the kind's price rule says.
    void showScanPanel() { m_snPanel->show(); }

    // A field filled from a picker (handler, partner): its button picks; Enter picks while
    // it is empty and walks on once it holds a choice; Backspace/Delete empty it; a picker
    // left with Esc leaves it as it was. `chosen` runs after each choice.
    void makePickerField(QLineEdit* field, Glyph glyph, std::function<QString()> pick,
                         std::function<void(const QString&)> chosen = {});
    // A read-only, right-aligned number field showing "0", for a bill's totals.
    QLineEdit* totalField(const char* objectName);
    // The fields a concrete window adds go here (two columns, below the base's fields).
    int nextFieldRow() { return m_nextRow++; }

    TOpType FOpt = TOpType::otAdd;
    Currency FJK = Currency::fromInt(1);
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
    void onItemChanged(QTableWidgetItem* item);
    // The header fields of the base and of the concrete window into the draft.
    void allHeaderToDraft();
    void copyGrid();
    void askClearGrid();
    void placeSelectButton();
    QString layoutFile() const;
    // The size a window opens at before the person chose one; placed over the main window.
    QSize firstSize();
    void centreOverOwner();
    // What the window holds, header and lines, as one comparable text.
    QString shownState();
    void GetFormInfo();
    void SaveFormInfo();

    const bills::BillKind& m_kind;
    BillServices m_services;
    bills::BillDraft m_draft;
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
    bool m_rendering = false;
    QString m_titleAdd, m_titleEdit, m_titleView;
    int m_nextRow = 3;
    QString m_savedState; // shownState() when the bill was last shown whole or saved
};

} // namespace kv::ui
