/*
 * Builds a BillServices value whose six callbacks each open a selection dialog on one data module:
 * goods, partner, employee, documents, orders and fees. The callbacks capture only a pointer to
 * the module, so the Tdm must outlive the returned value and every copy of it. Goods yields an
 * empty list and partner, employee and fee yield an empty string when nothing is chosen. Documents
 * and orders pass on whatever their dialog returns.
 */
#include "trade/BillServicesOfDm.h"

#include "session/Tdm.h"
#include "masterdata/Selection.h"
#include "masterdata/TfrmSelectCustom.h"
#include "masterdata/TfrmSelectEmp.h"
#include "masterdata/TfrmSelectFee.h"
#include "masterdata/TfrmSelectSp.h"
#include "money/TfrmSelectBill.h"
#include "trade/TfrmSelectOrder.h"

namespace kv::ui {

BillServices billServicesOf(Tdm& dm)
{
    BillServices s;
    Tdm* d = &dm;
    // The bill type and warehouse id pass straight to the goods dialog. Only a keyword that is not
    // blank becomes a filter, trimmed and built for the connection's dialect.
    s.goods = [d](QWidget* parent, const QString& keyword, const QString& billType, int ck) {
        GoodsSelectOptions o;
        o.billType = billType;
        o.warehouseId = ck;
        if (!keyword.trimmed().isEmpty()) o.filter = masterdata::billGoodsKeyword(keyword.trimmed(), d->con().dialect());
        const auto chosen = TfrmSelectSp::select(*d, parent, o);
        return chosen ? chosen->rows : QList<db::Row>{};
    };
    s.partner = [d](QWidget* parent) {
        const auto chosen = TfrmSelectCustom::select(*d, parent);
        return chosen ? chosen->text() : QString();
    };
    s.employee = [d](QWidget* parent) { return TfrmSelectEmp::select(*d, parent).value_or(QString()); };
    s.documents = [d](QWidget* parent, bool sales, const QString& partner, const QString& exceptBill) {
        return TfrmSelectBill::select(*d, parent, sales, partner, exceptBill);
    };
    s.orders = [d](QWidget* parent, const bills::BillKind& order, const QString& partner) {
        return TfrmSelectOrder::select(*d, parent, order, partner);
    };
    s.fee = [d](QWidget* parent) { return TfrmSelectFee::select(*d, parent).value_or(QString()); };
    return s;
}

} // namespace kv::ui
