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
    r.addTab(QString::fromLatin1(item), QString::fromLatin1(className), [](const WindowContext& c) { return new Window(c.dm); });
}

} // namespace

void registerMasterDataWindows(WindowRegistry& r)
{
    addList<TfrmZlSp>(r, "mmSpInfo", "TfrmZlSp");
    addList<TfrmZlCustom>(r, "mmCustom", "TfrmZlCustom");
    addList<TfrmZlEmployee>(r, "mmEmp", "TfrmZlEmployee");
    addList<TfrmZlCKInfo>(r, "mmCkInfo", "TfrmZlCKInfo");
    addList<TfrmZlFeeClass>(r, "mmFeeClass", "TfrmZlFeeClass");
    addList<TfrmZlBank>(r, "mmBank", "TfrmZlBank");
    for (const masterdata::ValueListKind& k : masterdata::valueListKinds()) {
        const int kind = k.kind;
        r.addCommand(k.menuItem, [kind](const WindowContext& c) { TfrmGroup::choose(c.dm, c.mainWindow, kind); });
    }
}

} // namespace kv::ui
