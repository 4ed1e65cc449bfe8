/*
 * Maps a bill kind code to the window that shows that bill read-only. entryWindowOf tries each
 * listed bill entry class in order and builds the first whose kindCode() equals the kind.
 * recordWindowOf does the same for record dialogs, matching the record kind's entryClass against
 * each dialog's class name. openBillForView tries bill windows before records, and
 * reportServicesOf bundles it with the data module's pickers.
 */
#include "queries/ReportServices.h"

#include "money/MoneyRecordWindows.h"
#include "money/TfrmMoneyBills.h"
#include "trade/BillServicesOfDm.h"
#include "trade/TfrmTradeBill.h"
#include "warehouse/TfrmStockBill.h"

#include <memory>

namespace kv::ui {

namespace {

// The entry window classes of the bill engine's kinds; each names the kind it enters.
template <class... Windows>
std::unique_ptr<TfrmBaseBillInput> entryWindowOf(Tdm& dm, const QString& kind, QWidget* parent)
{
    std::unique_ptr<TfrmBaseBillInput> w;
    // The fold expression calls make once per class in the pack. The !w test makes the first match
    // win, so no later class is constructed.
    const auto make = [&]<class W>() {
        if (!w && W::kindCode() == kind) w = std::make_unique<W>(dm, billServicesOf(dm), parent);
    };
    (make.template operator()<Windows>(), ...);
    return w;
}

std::unique_ptr<TfrmBaseBillInput> entryWindow(Tdm& dm, const QString& kind, QWidget* parent)
{
    return entryWindowOf<TfrmCKJHBill, TfrmCKTHBill, TfrmSXCHBill, TfrmSXTHBill, TfrmSPRKBill, TfrmSPCKBill, TfrmCKDBBill, TfrmKCPDBill,
                         TfrmSXSKBill, TfrmJHFKBill, TfrmSRDJBill, TfrmZCDJBill, TfrmXSDDBill, TfrmCGDDBill>(dm, kind, parent);
}

// Opening balances and advance bills are records with their own dialogs rather than bills
// of the bill engine; each dialog class serves the two types of its record.
template <class... Dialogs>
std::unique_ptr<TfrmBaseBaseInfoInput> recordWindowOf(Tdm& dm, const QString& kind, QWidget* parent)
{
    // Null for a kind that is not a record kind, in which case no dialog is made.
    const bills::BillKind* record = bills::recordKind(kind);
    std::unique_ptr<TfrmBaseBaseInfoInput> w;
    const auto make = [&]<class W>() {
        // The record type is passed on, so one dialog class can serve both types of its record.
        if (!w && record && record->entryClass == classNameOf<W>()) w = std::make_unique<W>(dm, record->recordType, billServicesOf(dm), parent);
    };
    (make.template operator()<Dialogs>(), ...);
    return w;
}

std::unique_ptr<TfrmBaseBaseInfoInput> recordWindow(Tdm& dm, const QString& kind, QWidget* parent)
{
    return recordWindowOf<TfrmEditInitMoney, TfrmYsYfMoneyBill>(dm, kind, parent);
}

} // namespace

bool openBillForView(Tdm& dm, const QString& kind, const QString& billCode, QWidget* parent)
{
    if (const std::unique_ptr<TfrmBaseBillInput> w = entryWindow(dm, kind, parent)) {
        // True is returned even when prepareView refuses, because a window exists for the kind.
        // The unique_ptr destroys the window when showModal returns.
        if (w->prepareView(billCode)) w->showModal();
        return true;
    }
    if (const std::unique_ptr<TfrmBaseBaseInfoInput> w = recordWindow(dm, kind, parent)) {
        w->ViewRecord(billCode);
        return true;
    }
    return false;
}

QueryServices reportServicesOf(Tdm& dm)
{
    QueryServices s;
    s.pick = billServicesOf(dm);
    // A pointer is captured so that the std::function can be copied; the Tdm must outlive every
    // copy of s.
    Tdm* d = &dm;
    s.viewBill = [d](QWidget* parent, const QString& kind, const QString& code) { return openBillForView(*d, kind, code, parent); };
    return s;
}

} // namespace kv::ui
