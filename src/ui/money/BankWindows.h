#pragma once
#include "forms/base/TfrmBaseQueryManager.h"

class QComboBox;
class QDateEdit;
class QPushButton;

namespace kv::ui {

// "银行帐户余额查询": every account with its running total, opening balance and balance,
// and "更新余额", which rebuilds the running totals from the audited bills.
class TfrmViewBankMoney : public TfrmBaseQueryNotLeftManager {
    Q_OBJECT
public:
    explicit TfrmViewBankMoney(Tdm& dm, QueryServices services = {}, QWidget* parent = nullptr);

    void RefreshRecord() override;
    // "更新余额": the figures shown stay until "刷新".
    void updateBalances();
};

// "银行帐户收支明细": the audited movements of one period, of one account or all.
class TfrmBankDetail : public TfrmBaseQueryNotLeftManager {
    Q_OBJECT
public:
    explicit TfrmBankDetail(Tdm& dm, QueryServices services = {}, QWidget* parent = nullptr);

    // "    刷新    ": every account; "查询(&S)": the chosen one.
    void RefreshRecord() override;
    void search();

    QDateEdit* dtBegin() const { return m_begin; }
    QDateEdit* dtEnd() const { return m_end; }
    QComboBox* cbbBank() const { return m_bank; }
    QPushButton* btnSearch() const { return m_btnSearch; }

private:
    void load(int bankId);

    QDateEdit *m_begin, *m_end;
    QComboBox* m_bank;
    QPushButton* m_btnSearch;
};

} // namespace kv::ui
