/*
 * Builds the full set of menu windows by handing one registry to each subsystem's registration
 * function. Master data is the one case with extra wiring: it receives a services struct whose
 * barcode-label callback opens the label window, and withImportWindows extends that struct before
 * it is passed on.
 */
#include "admin/AdminWindows.h"
#include "counter/TfrmCounter.h"
#include "masterdata/ClassWindows.h"
#include "masterdata/DialogParts.h"
#include "masterdata/ImportWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "queries/TfrmBillCount.h"
#include "queries/TfrmBillDetail.h"
#include "queries/TfrmInOut.h"
#include "queries/TfrmPartnerAccounts.h"
#include "masterdata/TfrmAgreedPrice.h"
#include "queries/TfrmAgedAccounts.h"
#include "queries/TfrmOpenOrders.h"
#include "queries/TfrmOrderFulfil.h"
#include "queries/TfrmProfit.h"
#include "queries/TfrmSaleReport.h"
#include "money/MoneyWindows.h"
#include "reports/TfrmPrintBarCode.h"
#include "shell/WindowRegistry.h"
#include "trade/TfrmSuggest.h"
#include "trade/TfrmTradeList.h"
#include "warehouse/WarehouseLists.h"
#include "warehouse/TfrmViewStock.h"

namespace kv::ui {

// One line per subsystem: each registers the menu items whose windows it provides.
void registerAllWindows(WindowRegistry& registry)
{
    registerClassWindows(registry);
    registerAdminWindows(registry);
    MasterDataServices masterData;
    // The callback ignores nothing it is given: it forwards the data module and parent to the
    // label window.
    masterData.printBarcodeLabels = [](Tdm& dm, QWidget* parent) { showLabelWindow(dm, parent); };
    registerMasterDataWindows(registry, withImportWindows(masterData));
    registerTradeWindows(registry);
    registerCounterWindows(registry);
    registerSuggestWindow(registry);
    registerOpenOrdersWindow(registry);
    registerOrderFulfilWindow(registry);
    registerWarehouseWindows(registry);
    registerStockViewWindows(registry);
    registerBillDetailWindows(registry);
    registerBillCountWindows(registry);
    registerSaleReportWindows(registry);
    registerInOutWindows(registry);
    registerPartnerAccountWindows(registry);
    registerProfitWindows(registry);
    registerAgedAccountWindows(registry);
    registerAgreedPriceWindow(registry);
    registerMoneyWindows(registry);
}

} // namespace kv::ui
