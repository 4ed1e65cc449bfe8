/*
 * Declares the list window of the trade bills and one subclass per bill kind. Each subclass looks
 * up its kind code through windowKind of its own type and hands it to the shared list, so the type
 * alone decides which bills are listed and which entry window they open in. The subclasses add no
 * behaviour of their own.
 */
#pragma once
#include "forms/base/TfrmBillList.h"
#include "forms/base/WindowKind.h"

namespace kv::ui {

class WindowRegistry;

// The trade bills' lists: the bill list of their kind, opening the trade entry window.
class TfrmTradeList : public TfrmBillList {
    Q_OBJECT
public:
    // kind is the code that the list, and every TfrmTradeBill it creates, is built for.
    TfrmTradeList(Tdm& dm, const QString& kind, BillServices services = {}, QWidget* parent = nullptr);
};

// Only the kind code differs between these subclasses; passing another code would make the list
// show and open another kind's bills.
class TfrmCKJH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmCKJH(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeList(dm, windowKind<TfrmCKJH>().code, std::move(services), parent) {}
};
class TfrmCKTH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmCKTH(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeList(dm, windowKind<TfrmCKTH>().code, std::move(services), parent) {}
};
class TfrmSXCH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmSXCH(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeList(dm, windowKind<TfrmSXCH>().code, std::move(services), parent) {}
};
class TfrmSXTH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmSXTH(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeList(dm, windowKind<TfrmSXTH>().code, std::move(services), parent) {}
};

class TfrmXSDD : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmXSDD(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeList(dm, windowKind<TfrmXSDD>().code, std::move(services), parent) {}
};
class TfrmCGDD : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmCGDD(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeList(dm, windowKind<TfrmCGDD>().code, std::move(services), parent) {}
};

// The main-menu items mmCKJH, mmCKTH, mmSXCH, mmSXTH and the orders' mmXSDD and mmCGDD.
void registerTradeWindows(WindowRegistry& registry);

} // namespace kv::ui
