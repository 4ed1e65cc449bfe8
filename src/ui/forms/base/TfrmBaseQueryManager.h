#pragma once
#include "forms/base/BillServices.h"
#include "forms/base/TfrmBaseManager.h"
#include "grid/QueryDescriptor.h"
#include "reports/BillType.h"
#include "reports/DataSet.h"
#include "reports/ReportSource.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace kv::ui {

// What a query window prints through, picks its conditions with and opens bills in,
// handed in its constructor: the report window, the selection dialogs and the bill
// windows for the program, recorders in tests.
struct QueryServices {
    std::function<void(QWidget* parent, TBillType type, const reports::DataSet& rows, int currentRow,
                       const reports::ReportPeriod& period)> print;
    // The partner, employee and goods pickers of the condition boxes.
    BillServices pick;
    // Shows the bill of that kind in its entry window, read-only; false when the kind has
    // no entry window in this program.
    std::function<bool(QWidget* parent, const QString& kind, const QString& billCode)> viewBill;
};

// The base of every query and report window: the tool bar (查看, 刷新, 导出, 打印, 退出,
// 设置) with its refusals, and one read-only grid reading a report descriptor page by page
// from the database, sorted there by a click on a title, with footer totals from one
// aggregate over the whole result. A concrete window describes its report, gathers its
// conditions and supplies ViewRecord, RefreshRecord and PrintRecord.
class TfrmBaseQueryManager : public TfrmBaseManager {
    Q_OBJECT
public:
    explicit TfrmBaseQueryManager(Tdm& dm, QueryServices services = {}, QWidget* parent = nullptr);

    virtual void ViewRecord() {}
    virtual void RefreshRecord() {}
    virtual void PrintRecord() {}

    DataGrid* DBGrid() const { return m_grid; }
    grid::SqlTableModel* model() const { return m_model; }
    // A button of the tool bar, those a concrete window added included.
    QToolButton* button(const QString& name) const;
    bool hasRows() const;
    int currentRow() const;

    // The commands of the tool bar, each refusing when there are no rows.
    void view();
    void exportRows();
    void print();

protected:
    const QueryServices& services() const { return m_services; }
    // The report the grid shows; the columns and footer follow it.
    void setDescriptor(const queries::QueryDescriptor& descriptor);
    // Reads the report with the conditions, showing the progress window meanwhile.
    // Throws db::DbError; the grid is then left as it was.
    void runQuery(const queries::Conditions& conditions);
    // Reads a report whose statement binds its own values inside (a union narrowed in
    // each of its parts); the descriptor still gives the columns and the footer.
    void runStatement(const grid::ListQuery& query);
    // "查看" or "打印" that a window does not offer.
    void hideButton(const QString& name);
    // Hands every row of the grid, in the order shown, to the report window.
    void printRows(TBillType type, const reports::ReportPeriod& period);
    // The first run: RefreshRecord, an error told as "初始化失败。".
    void openData() override;

private:
    void buildToolBar();

    QueryServices m_services;
    DataGrid* m_grid;
    grid::SqlTableModel* m_model;
    const queries::QueryDescriptor* m_descriptor = nullptr;
};

// A query with its condition panel on the left: the page "查询信息" with the period
// (this month to begin with) and "生成报表"; a window adds its own boxes below them.
class TfrmBaseQueryLeftManager : public TfrmBaseQueryManager {
    Q_OBJECT
public:
    explicit TfrmBaseQueryLeftManager(Tdm& dm, QueryServices services = {}, QWidget* parent = nullptr);

    QDateEdit* dDate1() const { return m_date1; }
    QDateEdit* dDate2() const { return m_date2; }
    QPushButton* btnCount() const { return m_btnCount; }
    // "统计已审核单据", "统计未审核单据", "统计全部单据" of "状态选项".
    QRadioButton* rbAudit(queries::AuditChoice choice) const;

    reports::ReportPeriod period() const;
    // The audit-state choice; All for a window without one.
    queries::AuditChoice auditChoice() const;

protected:
    // Where a window puts its own condition boxes.
    QVBoxLayout* conditionBox() const { return m_conditions; }
    // Offers "状态选项" below the boxes, on audited bills to begin with; a click on a
    // choice builds the report again.
    void addAuditChoice();
    // The period condition on the report's date field, then the audit choice if offered.
    queries::Conditions periodConditions(const QString& dateField, const QString& auditField = {}) const;

private:
    QDateEdit* m_date1;
    QDateEdit* m_date2;
    QPushButton* m_btnCount;
    QList<QRadioButton*> m_audit; // audited, not audited, all
    QVBoxLayout* m_conditions;
};

// A query without a condition panel (the stock view).
class TfrmBaseQueryNotLeftManager : public TfrmBaseQueryManager {
    Q_OBJECT
public:
    using TfrmBaseQueryManager::TfrmBaseQueryManager;
};

} // namespace kv::ui
