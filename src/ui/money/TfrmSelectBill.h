#pragma once
#include "db/Row.h"
#include "forms/base/TfrmBase.h"

class QCheckBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

namespace kv::ui {

// "单据选择": the audited documents of one partner with an amount still open, for a
// receipt (m_type "OUT") or a payment ("IN"). Several can be marked; the dialog changes
// nothing. What unaudited receipts or payments already claim of a document is shown
// beside its open amount, so two clerks do not settle the same money twice.
class TfrmSelectBill : public TfrmBase {
    Q_OBJECT
public:
    TfrmSelectBill(Tdm& dm, QWidget* parent = nullptr);

    // Shows the dialog modally: the marked documents in the order marked, empty when none.
    static QList<db::Row> select(Tdm& dm, QWidget* parent, bool sales, const QString& partner, const QString& exceptBill = {});

    QString m_type;        // "OUT" or "IN"
    QString m_partner;        // the partner
    QString m_exceptBill;  // the receipt or payment being edited

    void search();
    // "确认选择" and Enter: the marked documents, in the order marked.
    void confirm();
    // Space and a click mark a row, or take its mark away.
    void toggleMark(int row);
    bool isMarked(int row) const;
    QList<db::Row> chosen() const { return m_chosen; }

    QTableWidget* grid() const { return m_grid; }
    QCheckBox* chkFilter() const { return m_filter; }
    QDateEdit* dtBegin() const { return m_begin; }
    QDateEdit* dtEnd() const { return m_end; }
    QPushButton* btnSearch() const { return m_btnSearch; }
    QPushButton* btnOk() const { return m_btnOk; }

protected:
    void formShow() override;

private:
    // The document a grid row shows (the grid may be sorted); −1 for none.
    int documentOf(int row) const;

    QTableWidget* m_grid;
    QCheckBox* m_filter;
    QDateEdit *m_begin, *m_end;
    QPushButton *m_btnSearch, *m_btnOk, *m_btnClose;
    QList<db::Row> m_rows;
    QList<db::Row> m_chosen;
    QList<int> m_marked; // places in m_rows, in the order marked
};

} // namespace kv::ui
