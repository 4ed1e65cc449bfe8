#pragma once
#include "db/Row.h"
#include "forms/base/TfrmBase.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QTableWidget;

namespace kv::ui {

class WindowRegistry;

// "订单执行情况": each line of the audited orders of a kind dated in a period, ordered,
// delivered and still open, with its order's state; the command line's "orders fulfilment".
class TfrmOrderFulfil : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmOrderFulfil(Tdm& dm, QWidget* parent = nullptr);
    void refresh();
    // The report's printed form with the rows shown, previewed as every list prints.
    void print();
    QComboBox* cbKind() const { return m_kind; }
    QDateEdit* dFrom() const { return m_from; }
    QDateEdit* dTo() const { return m_to; }
    QCheckBox* chkOpenOnly() const { return m_openOnly; }
    QTableWidget* grid() const { return m_grid; }

private:
    QList<db::Row> rows() const;

    QComboBox* m_kind;
    QDateEdit *m_from, *m_to;
    QCheckBox* m_openOnly;
    QTableWidget* m_grid;
};

// mmOrderFulfil.
void registerOrderFulfilWindow(WindowRegistry& registry);

} // namespace kv::ui
