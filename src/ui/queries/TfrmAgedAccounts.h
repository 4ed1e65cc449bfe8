#pragma once
#include "forms/base/TfrmBase.h"

class QDateEdit;
class QTableWidget;

namespace kv::ui {

class WindowRegistry;

// The open amounts of the customers (or suppliers) by age, as at a day: the same amounts
// the receivable (payable) ledger totals, spread over 0-30, 31-60, 61-90 and over 90 days
// past each bill's date or the partner's terms.
class TfrmAgedAccounts : public TfrmBase {
    Q_OBJECT
public:
    TfrmAgedAccounts(Tdm& dm, bool receivable, QWidget* parent = nullptr);
    void refresh();
    // The report's printed form, previewed as every list prints.
    void print();
    QTableWidget* grid() const { return m_grid; }
    QDateEdit* asOf() const { return m_asOf; }

private:
    bool m_receivable;
    QDateEdit* m_asOf;
    QTableWidget* m_grid;
};

// mmYsAge and mmYfAge.
void registerAgedAccountWindows(WindowRegistry& registry);

} // namespace kv::ui
