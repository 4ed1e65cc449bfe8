#pragma once
#include "bills/BillKind.h"
#include "queries/TfrmRowReport.h"
#include "queries/OrderReports.h"

class QComboBox;

namespace kv::ui {

class WindowRegistry;

// "未完成订单查询": what the audited, open orders still hold, by customer (sales orders),
// by supplier (purchase orders) or by goods of either kind; the figures the command
// line's "orders open" prints.
class TfrmOpenOrders : public TfrmRowReport {
    Q_OBJECT
public:
    enum By { ByCustomer, BySupplier, ByGoods };

    explicit TfrmOpenOrders(Tdm& dm, QWidget* parent = nullptr);
    void refresh() override;
    // The grouping's printed form with the rows shown.
    void print() override;
    QComboBox* cbBy() const { return m_by; }
    // The order kind the goods grouping reads (the partner groupings fix their own).
    QComboBox* cbKind() const { return m_kind; }

private:
    void byChanged();
    const bills::BillKind& kind() const;
    queries::OrderGrouping grouping() const;

    QComboBox* m_by;
    QComboBox* m_kind;
};

// mmOpenOrders.
void registerOpenOrdersWindow(WindowRegistry& registry);

} // namespace kv::ui
