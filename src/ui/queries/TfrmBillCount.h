#pragma once
#include "forms/base/TfrmBaseQueryManager.h"
#include "queries/BillCounts.h"

class QComboBox;

namespace kv::ui {

class WindowRegistry;

// A bill count summary window: the bills of a kind in the period totalled by party,
// handler or goods ("报表类型", read at the next build) in the chosen audit state. One
// class for the eight kinds, named after its report for layout and rights; no printing.
class TfrmBillCount : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmBillCount(Tdm& dm, const queries::BillCountReport& report, QueryServices services = {}, QWidget* parent = nullptr);

    void RefreshRecord() override;

    QComboBox* cbbType() const { return m_type; }

private:
    const queries::BillCountReport& m_report;
    QComboBox* m_type;
};

// The menu items of the eight (统计报表).
void registerBillCountWindows(WindowRegistry& registry);

} // namespace kv::ui
