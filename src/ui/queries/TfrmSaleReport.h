#pragma once
#include "forms/base/TfrmBaseQueryManager.h"
#include "queries/SalesReports.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace kv::ui {

class ConditionBoxes;
class WindowRegistry;

// The state box of the sales reports: "审核状态" ticked on "已审核" when a window opens,
// like the other reports; untick it for every state.
struct AuditStateBox {
    QCheckBox* tick = nullptr;
    QComboBox* list = nullptr;
    queries::AuditChoice choice() const;
};

// The day, month and year sales reports: one class for the three, named after its
// report; the report type chooses sales-out or sales-return lines.
class TfrmSaleReport : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmSaleReport(Tdm& dm, const queries::SalesReport& report, QueryServices services = {}, QWidget* parent = nullptr);

    void RefreshRecord() override;
    void PrintRecord() override;

    ConditionBoxes* boxes() const { return m_boxes; }
    QRadioButton* rbReturns() const { return m_returns; }
    QComboBox* cbbPeriod() const { return m_period; }
    const AuditStateBox& state() const { return m_state; }

private:
    const queries::SalesReport& m_report;
    ConditionBoxes* m_boxes;
    AuditStateBox m_state;
    QRadioButton* m_returns;
    QComboBox* m_period = nullptr;
};

// "客户销售排行榜": sales minus returns per customer and audit state.
class TfrmCustomSale : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmCustomSale(Tdm& dm, QueryServices services = {}, QWidget* parent = nullptr);

    void RefreshRecord() override;
    void PrintRecord() override;

    ConditionBoxes* boxes() const { return m_boxes; }
    const AuditStateBox& state() const { return m_state; }

private:
    ConditionBoxes* m_boxes;
    AuditStateBox m_state;
};

// mmDaySaleReport, mmMonthSaleReport, mmYearSaleReport, mmCustomSaleReport.
void registerSaleReportWindows(WindowRegistry& registry);

} // namespace kv::ui
