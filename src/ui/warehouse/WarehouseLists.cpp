#include "warehouse/WarehouseLists.h"

#include "shell/WindowRegistry.h"
#include "trade/BillServicesOfDm.h"
#include "warehouse/TfrmStockBill.h"

namespace kv::ui {

TfrmSPRK::TfrmSPRK(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, QStringLiteral("SPRK"), entryOf<TfrmSPRKBill>(), std::move(services), parent) {}
TfrmSPCK::TfrmSPCK(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, QStringLiteral("SPCK"), entryOf<TfrmSPCKBill>(), std::move(services), parent) {}
TfrmCKDB::TfrmCKDB(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, QStringLiteral("CKDB"), entryOf<TfrmCKDBBill>(), std::move(services), parent) {}
TfrmKCPD::TfrmKCPD(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, QStringLiteral("KCPD"), entryOf<TfrmKCPDBill>(), std::move(services), parent) {}

void registerWarehouseWindows(WindowRegistry& r)
{
    r.addTab(QStringLiteral("mmRKDJ"), QStringLiteral("TfrmSPRK"), [](const WindowContext& c) { return new TfrmSPRK(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmCKDJ"), QStringLiteral("TfrmSPCK"), [](const WindowContext& c) { return new TfrmSPCK(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmCKDB"), QStringLiteral("TfrmCKDB"), [](const WindowContext& c) { return new TfrmCKDB(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmKCPD"), QStringLiteral("TfrmKCPD"), [](const WindowContext& c) { return new TfrmKCPD(c.dm, billServicesOf(c.dm)); });
}

} // namespace kv::ui
