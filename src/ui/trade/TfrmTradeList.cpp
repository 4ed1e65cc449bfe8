#include "trade/TfrmTradeList.h"

#include "shell/WindowRegistry.h"
#include "trade/BillServicesOfDm.h"
#include "trade/TfrmTradeBill.h"

namespace kv::ui {

TfrmTradeList::TfrmTradeList(Tdm& dm, const QString& kind, BillServices services, QWidget* parent)
    : TfrmBillList(
          dm, kind,
          [kind](Tdm& d, const BillServices& s, QWidget* p) { return std::make_unique<TfrmTradeBill>(d, kind, s, p); },
          std::move(services), parent)
{
}

void registerTradeWindows(WindowRegistry& r)
{
    r.addTab(QStringLiteral("mmCKJH"), QStringLiteral("TfrmCKJH"), [](const WindowContext& c) { return new TfrmCKJH(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmCKTH"), QStringLiteral("TfrmCKTH"), [](const WindowContext& c) { return new TfrmCKTH(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmSXCH"), QStringLiteral("TfrmSXCH"), [](const WindowContext& c) { return new TfrmSXCH(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmSXTH"), QStringLiteral("TfrmSXTH"), [](const WindowContext& c) { return new TfrmSXTH(c.dm, billServicesOf(c.dm)); });
}

} // namespace kv::ui
