#pragma once
#include "forms/base/TfrmBaseQueryManager.h"

namespace kv::ui {

class ConditionBoxes;
class WindowRegistry;

// "商品出入库明细报表": every stock movement line of the period, signed.
class TfrmInOutDetail : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmInOutDetail(Tdm& dm, QueryServices services = {}, QWidget* parent = nullptr);
    void RefreshRecord() override;
    void PrintRecord() override;
    ConditionBoxes* boxes() const { return m_boxes; }

private:
    ConditionBoxes* m_boxes;
};

// "商品进出存汇总表": the audited movements per warehouse and goods with the current stock.
class TfrmInOutSum : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmInOutSum(Tdm& dm, QueryServices services = {}, QWidget* parent = nullptr);
    void RefreshRecord() override;
    ConditionBoxes* boxes() const { return m_boxes; }

private:
    ConditionBoxes* m_boxes;
    const queries::QueryDescriptor* m_view = nullptr; // the columns shown
};

// mmInOutDetail and N21.
void registerInOutWindows(WindowRegistry& registry);

} // namespace kv::ui
