#pragma once
#include "forms/base/TfrmBaseDataManager.h"
#include "bills/BillKind.h"
#include "forms/base/BillServices.h"

#include <functional>
#include <memory>

namespace kv::ui {

class TfrmBaseBillInput;

// The list window of every bill kind: find bills by period, state and a search field;
// open, delete, print, audit and un-audit them; the trade bills also update the invoice
// number. What it shows and says comes from the kind; the entry window from `entry`.
class TfrmBillList : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    using EntryFactory = std::function<std::unique_ptr<TfrmBaseBillInput>(Tdm& dm, const BillServices& services, QWidget* parent)>;
    TfrmBillList(Tdm& dm, const QString& kind, EntryFactory entry, BillServices services = {}, QWidget* parent = nullptr);
    // The factory of a list whose entry window is the class Entry.
    template <class Entry>
    static EntryFactory entryOf()
    {
        return [](Tdm& d, const BillServices& s, QWidget* p) { return std::make_unique<Entry>(d, s, p); };
    }

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord() override;
    void PrintRecord() override;
    void ConfirRecord() override;
    void CancelRecord() override;
    void FillComboBoxField() override;
    void SearchRecord(const QString& beginDate, const QString& endDate, const QString& fieldName,
                      const QString& fieldValue, bool like, bills::TBillState state) override;
    // "更新发票号码".
    void updateInvoice();

    const bills::BillKind& kind() const { return m_kind; }
    const bills::BillTexts& texts() const { return m_kind.texts; }
    QString currentCode() const;

    // Opens the entry window of the list's kind; tests replace it to drive the window.
    std::function<void(TfrmBaseBillInput& window)> showEntry;

protected:
    void refreshDetail() override;

private:
    // Opens the entry window, runs the operation in it and reloads the list afterwards.
    void openEntry(const std::function<void(TfrmBaseBillInput&)>& operation);
    // Reloads the list keeping the current row where it was.
    void reload();
    // Closes the current order by hand, or opens it again.
    void closeOrder(bool close);

    const bills::BillKind& m_kind;
    const bills::BillTexts& m_texts;
    EntryFactory m_entry;
    BillServices m_services;
};

} // namespace kv::ui
