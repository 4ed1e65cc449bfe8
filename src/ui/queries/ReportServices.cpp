#include "queries/ReportServices.h"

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
    // The money bills' windows join here when they exist.
    return nullptr;
}

} // namespace

bool openBillForView(Tdm& dm, const QString& kind, const QString& billCode, QWidget* parent)
{
    const std::unique_ptr<TfrmBaseBillInput> w = entryWindow(dm, kind, parent);
    if (!w) return false;
    if (w->prepareView(billCode)) w->showModal();
    return true;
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
