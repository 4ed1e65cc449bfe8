#pragma once
#include "forms/base/TfrmBaseDataManager.h"
#include "trade/BillKind.h"
#include "trade/TradeTexts.h"

#include <functional>

namespace kv::ui {

class TfrmTradeBill;
class WindowRegistry;

// The list window shared by the four trade bills: find bills by period, state and a
// search field; open, delete, print, audit and un-audit them; update the invoice number.
class TfrmTradeList : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    TfrmTradeList(Tdm& dm, const QString& kind, QWidget* parent = nullptr);

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord() override;
    void PrintRecord() override;
    void ConfirRecord() override;
    void CancelRecord() override;
    void FillComboBoxField() override;
    void SearchRecord(const QString& ABeginDate, const QString& AEndDate, const QString& AFieldName,
                      const QString& AFieldValue, bool ALike, trade::TBillState ABs) override;
    // "更新发票号码".
    void UpdateInvoice();

    const trade::BillKind& kind() const { return m_kind; }
    const trade::TradeTexts& texts() const { return m_texts; }
    QString currentCode() const;

    // Opens the entry window of the list's kind; tests replace it to drive the window.
    std::function<void(TfrmTradeBill& window)> showEntry;

protected:
    void RefreshDetail() override;

private:
    // Opens the entry window, runs the operation in it and reloads the list afterwards.
    void openEntry(const std::function<void(TfrmTradeBill&)>& operation);
    // Reloads the list keeping the current row where it was.
    void reload();

    const trade::BillKind& m_kind;
    const trade::TradeTexts& m_texts;
};

class TfrmCKJH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmCKJH(Tdm& dm, QWidget* parent = nullptr) : TfrmTradeList(dm, QStringLiteral("CKJH"), parent) {}
};
class TfrmCKTH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmCKTH(Tdm& dm, QWidget* parent = nullptr) : TfrmTradeList(dm, QStringLiteral("CKTH"), parent) {}
};
class TfrmSXCH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmSXCH(Tdm& dm, QWidget* parent = nullptr) : TfrmTradeList(dm, QStringLiteral("SXCH"), parent) {}
};
class TfrmSXTH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmSXTH(Tdm& dm, QWidget* parent = nullptr) : TfrmTradeList(dm, QStringLiteral("SXTH"), parent) {}
};

// The main-menu items mmCKJH, mmCKTH, mmSXCH and mmSXTH.
void registerTradeWindows(WindowRegistry& registry);

} // namespace kv::ui
