#pragma once
#include "db/Row.h"
#include "queries/TfrmRowReport.h"

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace kv::ui {

class WindowRegistry;

// "订单执行情况": each line of the audited orders of a kind dated in a period, ordered,
// delivered and still open, with its order's state; the command line's "orders fulfilment".
class TfrmOrderFulfil : public TfrmRowReport {
    Q_OBJECT
public:
    explicit TfrmOrderFulfil(Tdm& dm, QWidget* parent = nullptr);
    void refresh() override;
    void print() override;
    QComboBox* cbKind() const { return m_kind; }
    QDateEdit* dFrom() const { return m_from; }
    QDateEdit* dTo() const { return m_to; }
    QCheckBox* chkOpenOnly() const { return m_openOnly; }

private:
    QList<db::Row> rows() const;

    QComboBox* m_kind;
    QDateEdit *m_from, *m_to;
    QCheckBox* m_openOnly;
};

// mmOrderFulfil.
void registerOrderFulfilWindow(WindowRegistry& registry);

} // namespace kv::ui
