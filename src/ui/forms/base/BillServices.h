#pragma once
#include "bills/BillKind.h"
#include "db/Row.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace kv::ui {

// What the bill windows open from master data and reports, handed to each window in its
// constructor. The menu registry passes the selection dialogs of the data module and the
// report window; tests pass scripted ones.
struct BillServices {
    // Goods chosen in the goods dialog for a bill type and warehouse, in selection order
    // (rows of ZlSpInfo); keyword empty: the dialog opens unfiltered.
    std::function<QList<db::Row>(QWidget* parent, const QString& keyword, const QString& billType, int ck)> goods;
    // The employee's name, empty when cancelled.
    std::function<QString(QWidget* parent)> employee;
    // "CusCode)CusName" of the chosen partner, empty when cancelled.
    std::function<QString(QWidget* parent)> partner;
    // "单据选择": the open documents marked by the clerk, as money::openDocuments gives
    // them (sales side or purchase side, one partner); empty when none were marked.
    std::function<QList<db::Row>(QWidget* parent, bool sales, const QString& partner, const QString& exceptBill)> documents;
    // "选择订单": the numbers of the open orders of the order kind marked by the clerk (of
    // the partner, or any when empty); empty when none were marked.
    std::function<QStringList(QWidget* parent, const bills::BillKind& order, const QString& partner)> orders;
    // The fee item chosen in "费用项目选择", empty when cancelled.
    std::function<QString(QWidget* parent)> fee;
    // Prints a saved bill; unset: the report window with the kind's form.
    std::function<void(QWidget* parent, const bills::BillKind& kind, const QString& billCode)> print;
};

} // namespace kv::ui
