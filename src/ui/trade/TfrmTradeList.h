#pragma once
#include "forms/base/TfrmBaseDataManager.h"
#include "bills/BillKind.h"
#include "forms/base/BillServices.h"

#include <functional>

namespace kv::ui {

class TfrmTradeBill;
class WindowRegistry;

// The list window shared by the four trade bills: find bills by period, state and a
// search field; open, delete, print, audit and un-audit them; update the invoice number.
class TfrmTradeList : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    TfrmTradeList(Tdm& dm, const QString& kind, BillServices services = {}, QWidget* parent = nullptr);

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
                      const QString& AFieldValue, bool ALike, bills::TBillState ABs) override;
    // "更新发票号码".
    void UpdateInvoice();

    const bills::BillKind& kind() const { return m_kind; }
    const bills::BillTexts& texts() const { return m_kind.texts; }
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

    const bills::BillKind& m_kind;
    const bills::BillTexts& m_texts;
    BillServices m_services;
};

class TfrmCKJH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmCKJH(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeList(dm, QStringLiteral("CKJH"), std::move(services), parent) {}
};
class TfrmCKTH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmCKTH(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeList(dm, QStringLiteral("CKTH"), std::move(services), parent) {}
};
class TfrmSXCH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmSXCH(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeList(dm, QStringLiteral("SXCH"), std::move(services), parent) {}
};
class TfrmSXTH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmSXTH(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeList(dm, QStringLiteral("SXTH"), std::move(services), parent) {}
};

// The main-menu items mmCKJH, mmCKTH, mmSXCH and mmSXTH.
void registerTradeWindows(WindowRegistry& registry);

} // namespace kv::ui
