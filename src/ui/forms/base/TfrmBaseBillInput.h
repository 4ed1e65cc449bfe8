#pragma once
#include "bills/BillDraft.h"
#include "db/Row.h"
#include "forms/base/BillGrid.h"
#include "forms/base/BillServices.h"
#include "forms/base/TfrmBaseBaseInfoInput.h"
#include "forms/base/TfrmBaseInput.h"
#include "widgets/Icons.h"

#include <QMap>
#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QToolButton;

namespace kv::ui {

class BillLayoutStore;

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
    virtual void EditRecord(const QString& billCode);
    virtual void ViewRecord(const QString& billCode);
    // The steps before showing: a new bill; a stored bill to change or to look at (false
    // when there is no such bill).
    void prepareAdd();
    bool prepareEdit(const QString& billCode);
    bool prepareView(const QString& billCode);

    const bills::BillKind& kind() const { return m_kind; }
    const bills::BillDraft& draft() const { return m_draft; }
    const BillServices& services() const { return m_services; }
    TOpType opType() const { return m_opType; }
    // The bill shown was saved in this window; its audit was done or tried from it.
    bool isSaved() const { return m_saved; }
    bool isAudited() const { return m_audited; }
    BillGrid* strGrid() const { return m_grid; }
    QDateEdit* dDate() const { return m_date; }
    QLineEdit* edtEmp() const { return m_emp; }
    QLineEdit* edtRemark() const { return m_remark; }
    QLineEdit* edtFpCode() const { return m_fpCode; }
    QLineEdit* edtSn() const { return m_sn; }
    QPushButton* btnSh() const { return m_btnSh; }
    QPushButton* btnPrint() const { return m_btnPrint; }
    QToolButton* btnSelectSP() const { return m_grid->selectButton(); }
    QAction* action(const QString& name) const;

    // Grid cells by line (1..50) and column.
    QString cell(int line, int column) const { return m_grid->cell(line, column); }
    void setCell(int line, int column, const QString& text) { m_grid->setCell(line, column, text); }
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
    virtual void FillSpToGrid(const QList<db::Row>& goods, const QString& billType, int warehouse);
    void FillSpToGrid_Sn(const QString& barcode, const QString& billType, int warehouse);

    // Shows the totals after the grid changed.
    virtual void recalcTotals() {}
    // Opens the goods dialog: keyword typed in column 1 (Enter) or empty ("...").
    virtual void selectGoods(const QString& keyword);
    // The header fields of the concrete window into the draft, and back.
    virtual void headerToDraft() {}
    virtual void headerFromDraft() {}
    // Puts the focus on the field of a header or line column a refusal names.
    virtual void focusField(const QString& column, int line);

    void FillCKInfo(QComboBox* combo);
    // The partner chosen: the draft takes its discount for the lines to come.
    void SaveCusInfo(const QString& partnerCode);
    bills::BillDraft& draft() { return m_draft; }

    // Empties every line and numbers them from `first`.
    void clearGrid(int first = 1);
    // Moves to a cell and opens its editor.
    void editCell(int line, int column) { m_grid->editCell(line, column); }
    // Enter in the last header field: the first line's first cell, its editor open when
    // the kind says so.
    void enterGrid();
    // The lines whose code cell holds something.
    QList<int> usedLines() const;

    void setOpType(TOpType op);
    void setTitles(const QString& add, const QString& edit, const QString& view);
    // Shows the header and lines of a stored bill in view or edit mode.
    virtual void loadBill(const bills::StoredBill& bill);
    // The whole draft into the window: header fields, lines, totals.
    void showDraft();
    // The draft's lines into the grid, without reporting the cells as typed.
    void renderLines();
    void renderLine(int index);

    void formShow() override;
    // Unsaved changes ask "单据尚未保存，是否保存？": 是 saves (and closes when it did),
    // 否 discards, 取消 stays.
    bool formCloseQuery() override;
    void formClose() override;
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

private:
    // Construction, by part of the window.
    void buildHeader();
    void buildGrid();
    void buildButtons();
    void buildGridMenu();

    // The entry flow: the buttons 开单, 保存, 审核.
    void onAddClicked();
    void onSaveClicked();
    void onAuditClicked();

    // The lines: Enter, typing, scanning, the grid's menu.
    void onEnter(int row, int column);
    void onItemChanged(QTableWidgetItem* item);
    void onScan();
    // Backspace or Delete on a code cell that found no goods empties it.
    bool clearsUnmatchedCode(int key);
    void copyGrid();
    void askClearGrid();

    // The header fields of the base and of the concrete window into the draft.
    void allHeaderToDraft();
    // What the window holds, header and lines, as one comparable text.
    QString shownState();
    BillLayoutStore layoutStore() const;
    void GetFormInfo();
    void SaveFormInfo();

    const bills::BillKind& m_kind;
    BillServices m_services;
    bills::BillDraft m_draft;
    TOpType m_opType = TOpType::otAdd;
    bool m_saved = false;
    bool m_audited = false;
    BillGrid* m_grid = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_emp = nullptr;
    QLineEdit* m_remark = nullptr;
    QLineEdit* m_fpCode = nullptr;
    QLineEdit* m_sn = nullptr;
    QWidget* m_snPanel = nullptr;
    QPushButton* m_btnSh = nullptr;
    QPushButton* m_btnPrint = nullptr;
    QMap<int, int> m_enterPath; // grid column → next column; 0 for column 1 of the next line
    bool m_rendering = false;
    QString m_titleAdd, m_titleEdit, m_titleView;
    int m_nextRow = 3;
    QString m_savedState; // shownState() when the bill was last shown whole or saved
};

} // namespace kv::ui
