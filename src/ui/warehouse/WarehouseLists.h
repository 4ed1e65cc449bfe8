#pragma once
#include "forms/base/TfrmBillList.h"

namespace kv::ui {

class WindowRegistry;

// The lists of the warehouse bills, each opening its own entry window.
class TfrmSPRK : public TfrmBillList {
    Q_OBJECT
public:
    explicit TfrmSPRK(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr);
};
class TfrmSPCK : public TfrmBillList {
    Q_OBJECT
public:
    explicit TfrmSPCK(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr);
};
class TfrmCKDB : public TfrmBillList {
    Q_OBJECT
public:
    explicit TfrmCKDB(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr);
};
class TfrmKCPD : public TfrmBillList {
    Q_OBJECT
public:
    explicit TfrmKCPD(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr);
};

// The main-menu items mmRKDJ, mmCKDJ, mmCKDB and mmKCPD.
void registerWarehouseWindows(WindowRegistry& registry);

} // namespace kv::ui
