#include "queries/ReportServices.h"

#include "money/MoneyRecordWindows.h"
#include "money/TfrmMoneyBills.h"
#include "trade/BillServicesOfDm.h"
#include "trade/TfrmTradeBill.h"
#include "warehouse/TfrmStockBill.h"

#include <memory>

namespace kv::ui {

namespace {

std::unique_ptr<TfrmBaseBillInput> entryWindow(Tdm& dm, const QString& kind, QWidget* parent)
{
    const BillServices s = billServicesOf(dm);
    if (kind == QLatin1String("CKJH") || kind == QLatin1String("CKTH") || kind == QLatin1String("SXCH") || kind == QLatin1String("SXTH"))
        return std::make_unique<TfrmTradeBill>(dm, kind, s, parent);
    if (kind == QLatin1String("SPRK")) return std::make_unique<TfrmSPRKBill>(dm, s, parent);
    if (kind == QLatin1String("SPCK")) return std::make_unique<TfrmSPCKBill>(dm, s, parent);
    if (kind == QLatin1String("CKDB")) return std::make_unique<TfrmCKDBBill>(dm, s, parent);
    if (kind == QLatin1String("KCPD")) return std::make_unique<TfrmKCPDBill>(dm, s, parent);
    if (kind == QLatin1String("SXSK")) return std::make_unique<TfrmSXSKBill>(dm, s, parent);
    if (kind == QLatin1String("JHFK")) return std::make_unique<TfrmJHFKBill>(dm, s, parent);
    if (kind == QLatin1String("SRDJ")) return std::make_unique<TfrmSRDJBill>(dm, s, parent);
    if (kind == QLatin1String("ZCDJ")) return std::make_unique<TfrmZCDJBill>(dm, s, parent);
    return nullptr;
}

// Opening balances ("YS", "YF") and advance bills ("RS", "RF") are records with their own
// dialogs rather than bills of the bill engine.
std::unique_ptr<TfrmBaseBaseInfoInput> recordWindow(Tdm& dm, const QString& kind, QWidget* parent)
{
    const BillServices s = billServicesOf(dm);
    if (kind == QLatin1String("YS")) return std::make_unique<TfrmEditInitMoney>(dm, 1, s, parent);
    if (kind == QLatin1String("YF")) return std::make_unique<TfrmEditInitMoney>(dm, 2, s, parent);
    if (kind == QLatin1String("RS")) return std::make_unique<TfrmYsYfMoneyBill>(dm, 1, s, parent);
    if (kind == QLatin1String("RF")) return std::make_unique<TfrmYsYfMoneyBill>(dm, 2, s, parent);
    return nullptr;
}

} // namespace

bool openBillForView(Tdm& dm, const QString& kind, const QString& billCode, QWidget* parent)
{
    if (const std::unique_ptr<TfrmBaseBillInput> w = entryWindow(dm, kind, parent)) {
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
    Tdm* d = &dm;
    s.viewBill = [d](QWidget* parent, const QString& kind, const QString& code) { return openBillForView(*d, kind, code, parent); };
    return s;
}

} // namespace kv::ui
