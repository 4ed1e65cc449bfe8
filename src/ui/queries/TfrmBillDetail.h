#pragma once
#include "forms/base/TfrmBaseQueryManager.h"
#include "queries/BillDetails.h"

namespace kv::ui {

class ConditionBoxes;
class WindowRegistry;

// A bill-detail report window: one row per bill line of a kind in the period, narrowed by
// the kind's condition boxes and "状态选项", with footer totals; "查看" opens the row's
// bill. One class for all twelve kinds; the window takes its report's class name, so its
// layout and rights are kept per kind.
class TfrmBillDetail : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmBillDetail(Tdm& dm, const queries::BillDetailReport& report, QueryServices services = {}, QWidget* parent = nullptr);

    void ViewRecord() override;
    void RefreshRecord() override;
    void PrintRecord() override;

    const queries::BillDetailReport& report() const { return m_report; }
    ConditionBoxes* boxes() const { return m_boxes; }
    queries::ReportFilter filter() const;

private:
    const queries::BillDetailReport& m_report;
    ConditionBoxes* m_boxes;
};

// The menu items of the twelve (明细报表).
void registerBillDetailWindows(WindowRegistry& registry);

} // namespace kv::ui
