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
    const auto make = [&]<class W>() {
        if (!w && W::kindCode() == kind) w = std::make_unique<W>(dm, billServicesOf(dm), parent);
    };
    (make.template operator()<Windows>(), ...);
    return w;
}

std::unique_ptr<TfrmBaseBillInput> entryWindow(Tdm& dm, const QString& kind, QWidget* parent)
{
    return entryWindowOf<TfrmCKJHBill, TfrmCKTHBill, TfrmSXCHBill, TfrmSXTHBill, TfrmSPRKBill, TfrmSPCKBill, TfrmCKDBBill, TfrmKCPDBill,
                         TfrmSXSKBill, TfrmJHFKBill, TfrmSRDJBill, TfrmZCDJBill>(dm, kind, parent);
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
