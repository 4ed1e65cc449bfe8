/*
 * Builds the four money bill lists and registers every money window with the shell's registry.
 * Each list constructor gives TfrmBillList its own window kind's code and the entry window of its
 * bill type, so every list opens the matching entry form.
 */
#include "money/MoneyWindows.h"

#include "money/BankWindows.h"
#include "money/MoneyRecordWindows.h"
#include "forms/base/WindowKind.h"
#include "money/TfrmMoneyBills.h"
#include "shell/WindowRegistry.h"
#include "trade/BillServicesOfDm.h"

namespace kv::ui {

TfrmSXSK::TfrmSXSK(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, windowKind<TfrmSXSK>().code, entryOf<TfrmSXSKBill>(), std::move(services), parent) {}
TfrmJHFK::TfrmJHFK(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, windowKind<TfrmJHFK>().code, entryOf<TfrmJHFKBill>(), std::move(services), parent) {}
TfrmSRDJ::TfrmSRDJ(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, windowKind<TfrmSRDJ>().code, entryOf<TfrmSRDJBill>(), std::move(services), parent) {}
TfrmZCDJ::TfrmZCDJ(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, windowKind<TfrmZCDJ>().code, entryOf<TfrmZCDJBill>(), std::move(services), parent) {}

// The eight list windows go in through their window kinds; the two bank views are added as tabs
// under a menu name and a class name and are built from the context's dm alone, with no
// BillServices.
void registerMoneyWindows(WindowRegistry& r)
{
    addKindList<TfrmSXSK>(r);
    addKindList<TfrmJHFK>(r);
    addKindList<TfrmSRDJ>(r);
    addKindList<TfrmZCDJ>(r);
    addKindList<TfrmYsYfMoney>(r);
    addKindList<TfrmRfMoney>(r);
    addKindList<TfrmYsMoney>(r);
    addKindList<TfrmYfMoney>(r);
    r.addTab(QStringLiteral("mmBankView"), QStringLiteral("TfrmViewBankMoney"), [](const WindowContext& c) { return new TfrmViewBankMoney(c.dm); });
    r.addTab(QStringLiteral("mmBankDetail"), QStringLiteral("TfrmBankDetail"), [](const WindowContext& c) { return new TfrmBankDetail(c.dm); });
}

} // namespace kv::ui
