/*
 * Fills the shared picker slots of the bill entry base with functions that open the goods, partner
 * and employee selection dialogs on one data module. When a dialog yields nothing, the function
 * returns an empty list or string.
 */
#include "trade/BillPickers.h"

#include "db/Tdm.h"
#include "forms/base/TfrmBaseBillInput.h"
#include "masterdata/TfrmSelectCustom.h"
#include "masterdata/TfrmSelectEmp.h"
#include "masterdata/TfrmSelectSp.h"

namespace kv::ui {

void installBillPickers(Tdm& dm)
{
    auto& p = TfrmBaseBillInput::pickers();
    // The functions capture only this pointer, so the data module must outlive them until the next
    // call replaces them.
    Tdm* d = &dm;
    // Set every time: the pointer must be the data module of the window being opened.
    {
        p.goods = [d](QWidget* parent, const QString& keyword, const QString& billType, int ck) {
            GoodsSelectOptions o;
            o.billType = billType;
            o.warehouseId = ck;
            // A blank keyword leaves the goods filter unset. Otherwise the trimmed keyword becomes
            // a filter built for the connection's SQL dialect.
            if (!keyword.trimmed().isEmpty()) o.filter = masterdata::billGoodsKeyword(keyword.trimmed(), d->con().dialect());
            const auto chosen = TfrmSelectSp::select(*d, parent, o);
            return chosen ? chosen->rows : QList<db::Row>{};
        };
    }
    {
        p.partner = [d](QWidget* parent) {
            const auto chosen = TfrmSelectCustom::select(*d, parent);
            return chosen ? chosen->text() : QString();
        };
    }
    {
        p.employee = [d](QWidget* parent) { return TfrmSelectEmp::select(*d, parent).value_or(QString()); };
    }
}

} // namespace kv::ui
