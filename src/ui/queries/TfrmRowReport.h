#pragma once
#include "forms/base/TfrmBase.h"
#include "queries/RowTable.h"
#include "reports/BillType.h"

#include <functional>

class QComboBox;
class QDate;
class QDateEdit;
class QHBoxLayout;
class QTableWidget;

namespace kv::ui {

// A read-only report window over the rows a core query returns (the age report, open
// orders, order fulfilment): its conditions, then 刷新, 打印 and 关闭 in one bar, the table
// and a note below. A report adds its conditions to the bar, reads its rows in refresh()
// and previews its printed form in print().
class TfrmRowReport : public TfrmBase {
    Q_OBJECT
public:
    virtual void refresh() = 0;
    // The report's printed form with the rows shown, previewed as every list prints.
    virtual void print() = 0;
    QTableWidget* grid() const { return m_grid; }

protected:
    TfrmRowReport(Tdm& dm, const QString& objectName, const QString& title, QWidget* parent);
    // Where the report's conditions go, before finishLayout.
    QHBoxLayout* conditionBar() const { return m_bar; }
    // The buttons, the table named gridName and the note (none when empty).
    void finishLayout(const QString& gridName, const QString& note);
    // A labelled condition in the bar.
    void addCondition(const QString& label, QWidget* field);
    QDateEdit* newDateEdit(const QString& name, const QDate& date);
    // The kinds of the forms to choose among ("cbKind"), each item holding its kind's code.
    QComboBox* newKindBox(std::initializer_list<TBillType> forms);
    // Runs the printing; a failure is told as "打印出错：…", and nothing else happens.
    void printing(const std::function<void()>& body);
    // The set's formats of prices, quantities and amounts.
    grid::DisplayFormats formats() const;
    // Shows the report's columns and rows in the table.
    void showRows(const QList<grid::Column>& columns, const reports::DataSet& rows);

private:
    QHBoxLayout* m_bar;
    QTableWidget* m_grid = nullptr;
};

} // namespace kv::ui
