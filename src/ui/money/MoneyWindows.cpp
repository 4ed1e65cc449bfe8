#include "money/MoneyWindows.h"

#include "money/BankWindows.h"
#include "money/MoneyRecordWindows.h"
#include "money/TfrmMoneyBills.h"
#include "shell/WindowRegistry.h"
#include "trade/BillServicesOfDm.h"

namespace kv::ui {

TfrmSXSK::TfrmSXSK(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, QStringLiteral("SXSK"), entryOf<TfrmSXSKBill>(), std::move(services), parent) {}
TfrmJHFK::TfrmJHFK(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, QStringLiteral("JHFK"), entryOf<TfrmJHFKBill>(), std::move(services), parent) {}
TfrmSRDJ::TfrmSRDJ(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, QStringLiteral("SRDJ"), entryOf<TfrmSRDJBill>(), std::move(services), parent) {}
TfrmZCDJ::TfrmZCDJ(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, QStringLiteral("ZCDJ"), entryOf<TfrmZCDJBill>(), std::move(services), parent) {}

void registerMoneyWindows(WindowRegistry& r)
{
    r.addTab(QStringLiteral("mmSXSK"), QStringLiteral("TfrmSXSK"), [](const WindowContext& c) { return new TfrmSXSK(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmCKFK"), QStringLiteral("TfrmJHFK"), [](const WindowContext& c) { return new TfrmJHFK(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmSRDJ"), QStringLiteral("TfrmSRDJ"), [](const WindowContext& c) { return new TfrmSRDJ(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmZCDJ"), QStringLiteral("TfrmZCDJ"), [](const WindowContext& c) { return new TfrmZCDJ(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmYs"), QStringLiteral("TfrmYsYfMoney"), [](const WindowContext& c) { return new TfrmYsYfMoney(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmYf"), QStringLiteral("TfrmRfMoney"), [](const WindowContext& c) { return new TfrmRfMoney(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmYsMoney"), QStringLiteral("TfrmYsMoney"), [](const WindowContext& c) { return new TfrmYsMoney(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmYfMoney"), QStringLiteral("TfrmYfMoney"), [](const WindowContext& c) { return new TfrmYfMoney(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmBankView"), QStringLiteral("TfrmViewBankMoney"), [](const WindowContext& c) { return new TfrmViewBankMoney(c.dm); });
    r.addTab(QStringLiteral("mmBankDetail"), QStringLiteral("TfrmBankDetail"), [](const WindowContext& c) { return new TfrmBankDetail(c.dm); });
}

} // namespace kv::ui
