/*
 * Builds the four warehouse bill list windows on the shared bill list base and registers them with
 * the main window registry. Each constructor passes the base the code of its own window kind and
 * the entry of its matching bill window, so each list opens its own entry form.
 */
#include "warehouse/WarehouseLists.h"

#include "forms/base/WindowKind.h"
#include "shell/WindowRegistry.h"
#include "trade/BillServicesOfDm.h"
#include "warehouse/TfrmStockBill.h"

namespace kv::ui {

TfrmSPRK::TfrmSPRK(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, windowKind<TfrmSPRK>().code, entryOf<TfrmSPRKBill>(), std::move(services), parent) {}
TfrmSPCK::TfrmSPCK(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, windowKind<TfrmSPCK>().code, entryOf<TfrmSPCKBill>(), std::move(services), parent) {}
TfrmCKDB::TfrmCKDB(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, windowKind<TfrmCKDB>().code, entryOf<TfrmCKDBBill>(), std::move(services), parent) {}
TfrmKCPD::TfrmKCPD(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBillList(dm, windowKind<TfrmKCPD>().code, entryOf<TfrmKCPDBill>(), std::move(services), parent) {}

// Adds the four list kinds to the registry in the given order.
void registerWarehouseWindows(WindowRegistry& r)
{
    addKindList<TfrmSPRK>(r);
    addKindList<TfrmSPCK>(r);
    addKindList<TfrmCKDB>(r);
    addKindList<TfrmKCPD>(r);
}

} // namespace kv::ui
