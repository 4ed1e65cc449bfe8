#pragma once
#include "queries/TfrmRowReport.h"

class QDateEdit;

namespace kv::ui {

class WindowRegistry;

// The open amounts of the customers (or suppliers) by age, as at a day: the same amounts
// the receivable (payable) ledger totals, spread over 0-30, 31-60, 61-90 and over 90 days
// past each bill's date or the partner's terms.
class TfrmAgedAccounts : public TfrmRowReport {
    Q_OBJECT
public:
    TfrmAgedAccounts(Tdm& dm, bool receivable, QWidget* parent = nullptr);
    void refresh() override;
    void print() override;
    QDateEdit* asOf() const { return m_asOf; }

private:
    bool m_receivable;
    QDateEdit* m_asOf;
};

// mmYsAge and mmYfAge.
void registerAgedAccountWindows(WindowRegistry& registry);

} // namespace kv::ui
