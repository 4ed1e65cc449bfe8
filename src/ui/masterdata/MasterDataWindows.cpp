/*
 * Registers the master data menu items with the WindowRegistry. Six lists become tabs, each with
 * its own item name and class name. Only the goods, partner and employee lists receive the
 * MasterDataServices. Every value-list kind becomes a command that opens TfrmGroup instead of a
 * tab.
 */
#include "masterdata/MasterDataWindows.h"

#include "masterdata/BankWindows.h"
#include "masterdata/EmployeeWindows.h"
#include "masterdata/FeeItemWindows.h"
#include "masterdata/GoodsWindows.h"
#include "masterdata/PartnerWindows.h"
#include "masterdata/TfrmGroup.h"
#include "masterdata/ValueLists.h"
#include "masterdata/WarehouseWindows.h"
#include "shell/WindowRegistry.h"

namespace kv::ui {

namespace {

template <class Window>
void addList(WindowRegistry& r, const char* item, const char* className)
{
    // The factory builds a new window from the context's dm each time the tab is opened.
    r.addTab(QString::fromLatin1(item), QString::fromLatin1(className), [](const WindowContext& c) { return new Window(c.dm); });
}

// The lists with an import (and the goods list's labels) get the services too.
template <class Window>
void addList(WindowRegistry& r, const char* item, const char* className, const MasterDataServices& services)
{
    // services is captured by value, so each factory keeps its own copy after the caller's object
    // is gone.
    r.addTab(QString::fromLatin1(item), QString::fromLatin1(className),
             [services](const WindowContext& c) { return new Window(c.dm, services); });
}

} // namespace

void registerMasterDataWindows(WindowRegistry& r, const MasterDataServices& services)
{
    addList<TfrmZlSp>(r, "mmSpInfo", "TfrmZlSp", services);
    addList<TfrmZlCustom>(r, "mmCustom", "TfrmZlCustom", services);
    addList<TfrmZlEmployee>(r, "mmEmp", "TfrmZlEmployee", services);
    // The warehouse, fee item and bank lists have no import, so they take no services.
    addList<TfrmZlCKInfo>(r, "mmCkInfo", "TfrmZlCKInfo");
    addList<TfrmZlFeeClass>(r, "mmFeeClass", "TfrmZlFeeClass");
    addList<TfrmZlBank>(r, "mmBank", "TfrmZlBank");
    for (const masterdata::ValueListKind& k : masterdata::valueListKinds()) {
        // The int is copied so that the lambda does not refer to the loop variable.
        const int kind = k.kind;
        // The choice returned by choose is discarded; the command only opens the list for editing,
        // parented to the main window.
        r.addCommand(k.menuItem, [kind](const WindowContext& c) { TfrmGroup::choose(c.dm, c.mainWindow, kind); });
    }
}

} // namespace kv::ui
