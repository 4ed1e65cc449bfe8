#pragma once
#include "forms/base/TfrmBaseQueryManager.h"
#include "queries/PartnerAccounts.h"

class QCheckBox;
class QComboBox;

namespace kv::ui {

class ConditionBoxes;
class WindowRegistry;

// The "结算状态" box: "统计全部", "统计未结算", "统计已结算", used while ticked.
struct SettlementBox {
    QCheckBox* tick = nullptr;
    QComboBox* list = nullptr;
    queries::Settlement choice() const;
};

// "应收客户账款总帐" / "应付供应商账款总帐": one row per partner with the period's totals.
class TfrmPartnerLedger : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmPartnerLedger(Tdm& dm, const queries::PartnerAccounts& accounts, QueryServices services = {}, QWidget* parent = nullptr);
    void RefreshRecord() override;
    void PrintRecord() override;
    const SettlementBox& settlement() const { return m_settlement; }

private:
    const queries::PartnerAccounts& m_accounts;
    SettlementBox m_settlement;
};

// "应收往来账款对账单" / "应付往来账款对账单": one row per bill with its settlement state.
class TfrmPartnerStatement : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmPartnerStatement(Tdm& dm, const queries::PartnerAccounts& accounts, QueryServices services = {}, QWidget* parent = nullptr);
    void ViewRecord() override;
    void RefreshRecord() override;
    void PrintRecord() override;
    ConditionBoxes* boxes() const { return m_boxes; }
    const SettlementBox& settlement() const { return m_settlement; }

private:
    const queries::PartnerAccounts& m_accounts;
    ConditionBoxes* m_boxes;
    SettlementBox m_settlement;
    const queries::QueryDescriptor* m_statement = nullptr;
};

// mmYsSum, mmYfSum, mmYSCount, mmYfCount.
void registerPartnerAccountWindows(WindowRegistry& registry);

} // namespace kv::ui
