#pragma once
#include "forms/base/TfrmBaseManager.h"
#include "grid/SqlTableModel.h"
#include "bills/BillSearch.h"

#include <QMap>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kv::ui {

// The frame of the bill lists: tool bar, the header grid with its footer sums, the
// context menu with shortcuts, and the two checks that keep the audit of a sales or
// purchase bill once money has been recorded against it.
class TfrmBaseDataManager : public TfrmBaseManager {
    Q_OBJECT
public:
    explicit TfrmBaseDataManager(Tdm& dm, QWidget* parent = nullptr);

    virtual void AddRecord() {}
    virtual void EditRecord() {}
    virtual void DelRecord() {}
    virtual void ViewRecord() {}
    virtual void RefreshRecord() {}
    virtual void PrintRecord() {}
    virtual void ConfirRecord() {}
    virtual void CancelRecord() {}

    // A sales receipt line (SXSK_2), audited or not, names the bill.
    static bool CheckSXSKBill(Tdm& dm, const QString& billCode);
    // A purchase payment line (JHFK_2), audited or not, names the bill.
    static bool CheckJHFKBill(Tdm& dm, const QString& billCode);

    DataGrid* DBGridMain() const { return m_grid; }
    grid::SqlTableModel* model() const { return m_model; }
    QMenu* popupMenu() const { return m_popup; }
    QToolButton* button(const QString& name) const;
    // Field value of the current row; empty when there is none.
    QVariant currentValue(const QString& field) const;
    bool hasCurrentRow() const;

protected:
    // The area below the tool bar beside the left panel (the header grid goes in it).
    QWidget* listArea() const { return m_listArea; }

private:
    void buildToolBar();
    void buildPopupMenu();

    DataGrid* m_grid;
    grid::SqlTableModel* m_model;
    QMenu* m_popup;
    QWidget* m_listArea;
    QMap<QString, QToolButton*> m_buttons;
};

// A bill list with the period and search panel on the left, the audit-state filter and
// the lines of the current bill below the list.
class TfrmBaseDataLeftManager : public TfrmBaseDataManager {
    Q_OBJECT
public:
    explicit TfrmBaseDataLeftManager(Tdm& dm, QWidget* parent = nullptr);

    // Adds the list's searchable columns to the field list; runs each time it opens.
    virtual void FillComboBoxField() {}
    // Rebuilds the list for the filter (contract of every bill list).
    virtual void SearchRecord(const QString& beginDate, const QString& endDate, const QString& fieldName,
                              const QString& fieldValue, bool like, bills::TBillState state)
    {
        Q_UNUSED(beginDate); Q_UNUSED(endDate); Q_UNUSED(fieldName); Q_UNUSED(fieldValue); Q_UNUSED(like); Q_UNUSED(state);
    }

    const bills::TSearchObj& searchObj() const { return m_searchObj; }
    DataGrid* DBGridDetail() const { return m_detail; }
    grid::SqlTableModel* detailModel() const { return m_detailModel; }
    QListWidget* lstYear() const { return m_years; }
    QListWidget* lstMonth() const { return m_months; }
    QComboBox* cbbField() const { return m_field; }
    QLineEdit* edtValue() const { return m_value; }
    QCheckBox* chkExact() const { return m_exact; }
    QPushButton* btnSearch() const { return m_btnSearch; }
    QRadioButton* rbState(bills::TBillState state) const;

    // "查询(&S)".
    void search();

protected:
    void addSearchField(const QString& column, const QString& caption);
    // Runs SearchRecord with the current filter.
    void searchAgain();
    // Shows the lines of the current bill in the detail grid.
    virtual void refreshDetail() {}

    void openData() override;

    bills::TSearchObj m_searchObj;

private:
    void setPeriod(const bills::Period& p);
    void setState(bills::TBillState state);

    DataGrid* m_detail;
    grid::SqlTableModel* m_detailModel;
    QListWidget* m_years;
    QListWidget* m_months;
    QComboBox* m_field;
    QLineEdit* m_value;
    QCheckBox* m_exact;
    QPushButton* m_btnSearch;
    QMap<bills::TBillState, QRadioButton*> m_states;
    QList<bills::TFieldObj> m_fields;
};

} // namespace kv::ui
