/*
 * Gives each trade bill list a factory that opens its bills in the trade entry window, and
 * registers the six lists.
 */
#include "trade/TfrmTradeList.h"

#include "forms/base/WindowKind.h"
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

// Each call registers one list type; the type fixes the kind.
void registerTradeWindows(WindowRegistry& r)
{
    addKindList<TfrmCKJH>(r);
    addKindList<TfrmCKTH>(r);
    addKindList<TfrmSXCH>(r);
    addKindList<TfrmSXTH>(r);
    addKindList<TfrmXSDD>(r);
    addKindList<TfrmCGDD>(r);
}

} // namespace kv::ui
