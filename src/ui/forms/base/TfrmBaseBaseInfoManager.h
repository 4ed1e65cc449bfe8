#pragma once
#include "forms/base/TfrmBaseManager.h"
#include "grid/SqlTableModel.h"

class QAction;
class QMenu;
class QToolButton;

namespace kv::ui {

// The frame of the master-data lists: tool bar, read-only grid with its footer, the
// grid's context menu with shortcuts, workbook export and column settings. A concrete
// list gives the SQL (RefreshRecord) and opens its record dialogs.
class TfrmBaseBaseInfoManager : public TfrmBaseManager {
    Q_OBJECT
public:
    explicit TfrmBaseBaseInfoManager(Tdm& dm, QWidget* parent = nullptr);

    virtual void AddRecord() {}
    virtual void EditRecord() {}
    virtual void DelRecord() {}
    virtual void ViewRecord() {}
    // Shows the rows that meet the condition; an empty condition shows them all.
    virtual void RefreshRecord(const grid::Filter& where) {}
    virtual void PrintRecord() {}

    DataGrid* grid() const { return m_grid; }
    grid::SqlTableModel* model() const { return m_model; }
    QMenu* popupMenu() const { return m_popup; }

    QToolButton* btnAdd() const { return m_btn.add; }
    QToolButton* btnMod() const { return m_btn.mod; }
    QToolButton* btnDel() const { return m_btn.del; }
    QToolButton* btnView() const { return m_btn.view; }
    QToolButton* btnRefresh() const { return m_btn.refresh; }
    QToolButton* btnExcel() const { return m_btn.excel; }
    QToolButton* btnPrint() const { return m_btn.print; }
    QToolButton* btnFirst() const { return m_btn.first; }
    QToolButton* btnUp() const { return m_btn.up; }
    QToolButton* btnNext() const { return m_btn.next; }
    QToolButton* btnLast() const { return m_btn.last; }
    QToolButton* btnClose() const { return m_btn.close; }
    QToolButton* btnSet() const { return m_btn.set; }

protected:
    // The condition the list shows now (kept when the list is refreshed after a dialog).
    const grid::Filter& currentFilter() const;

private:
    void buildToolBar();
    void buildPopupMenu();
    QAction* popupItem(const char* name, const QString& caption, QToolButton* button, const QKeySequence& key = {});
    void moveTo(void (DataGrid::*step)());

    struct Buttons {
        QToolButton *add, *mod, *del, *view, *refresh, *excel, *print, *first, *up, *next, *last, *close, *set;
    } m_btn{};
    DataGrid* m_grid;
    grid::SqlTableModel* m_model;
    QMenu* m_popup;
};

} // namespace kv::ui
