#pragma once
#include "forms/base/TfrmBillList.h"

namespace kv::ui {

class WindowRegistry;

// The lists of receipts, payments, income and expense bills, each opening its own entry window.
class TfrmSXSK : public TfrmBillList {
    Q_OBJECT
public:
    explicit TfrmSXSK(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr);
};
class TfrmJHFK : public TfrmBillList {
    Q_OBJECT
public:
    explicit TfrmJHFK(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr);
};
class TfrmSRDJ : public TfrmBillList {
    Q_OBJECT
public:
    explicit TfrmSRDJ(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr);
};
class TfrmZCDJ : public TfrmBillList {
    Q_OBJECT
public:
    explicit TfrmZCDJ(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr);
};

// The money menu items: receipts, payments, income, expense, advances, opening balances,
// bank balances and the bank ledger.
void registerMoneyWindows(WindowRegistry& registry);

} // namespace kv::ui
