#pragma once
#include "forms/base/TfrmBaseQueryManager.h"
#include "queries/ProfitReports.h"

namespace kv::ui {

class ConditionBoxes;
class WindowRegistry;

// The profit statistics by goods, customer or employee: one class for the three, named
// after its report. "统计今日利润", "统计本月利润" and "统计今年利润" only set the dates.
class TfrmProfit : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmProfit(Tdm& dm, const queries::ProfitReport& report, QueryServices services = {}, QWidget* parent = nullptr);
    void RefreshRecord() override;
    ConditionBoxes* boxes() const { return m_boxes; }

private:
    const queries::ProfitReport& m_report;
    ConditionBoxes* m_boxes;
};

// mmSpSaleLR, mmCusSaleLR, mmEmpSaleLR.
void registerProfitWindows(WindowRegistry& registry);

} // namespace kv::ui
