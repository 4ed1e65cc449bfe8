#include "cli/DemoOrders.h"

#include "warehouse/StockView.h"

#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "bills/SaveAndAudit.h"
#include "cli/BillInput.h"
#include "cli/CliError.h"

namespace kv::cli {

namespace {

struct Run {
    Tdm& tdm;
    int stored = 0;
    int audited = 0;

    // A bill of the record's fields on a day, with line quantities set after it is filled
    // (a sales-out delivering part of its order); saved and audited unless told.
    QString post(TBillType form, const QDate& day, QVariantMap fields, const QList<std::pair<QString, int>>& lines,
                 const QList<int>& setQty = {}, bool audit = true)
    {
        const app::ScopedClock clock(QDateTime(day, QTime(10, 0)));
        const bills::BillKind& kind = bills::billKind(form);
        QVariantList items;
        for (const auto& [code, qty] : lines) items << QVariantMap{{QStringLiteral("SpCode"), code}, {QStringLiteral("SpQty"), QString::number(qty)}};
        fields.insert(QStringLiteral("dDate"), app::dateText(day));
        fields.insert(QStringLiteral("lines"), items);
        const InputRecord record{QStringLiteral("演示订单"), 0, fields};
        bills::BillDraft draft = billFromRecord(tdm, kind, record);
        for (int i = 0; i < setQty.size(); ++i) draft.setCell(i, QStringLiteral("SpQty"), QString::number(setQty[i]));
        // The demo's clerk is the administrator, who may sell past a customer's credit.
        checkBill(draft, record, true, nullptr, true);
        const bills::SaveAndAuditResult r = bills::saveAndAudit(tdm, kind, draft.toBill(), true, audit);
        if (!r.saved() || (audit && !r.audited())) throw CliError(QStringLiteral("演示订单：%1 未能保存或审核").arg(kind.name));
        ++stored;
        if (audit) ++audited;
        return r.save.billCode;
    }
};

} // namespace

std::pair<int, int> addDemoOrders(Tdm& tdm, const DemoOrderParties& p)
{
    // Goods sold by the piece (the demo's low limit of a piece is 10, of a case 2) that the
    // warehouse holds plenty of, the fullest last.
    QStringList held;
    QList<int> counts;
    for (const warehouse::HeldStock& h : warehouse::heldStock(tdm.con(), p.warehouse, Currency::fromInt(40))) {
        if (h.low != Currency::fromInt(10)) continue;
        held << h.spCode;
        counts << int(h.count.toDouble());
    }
    if (held.size() < 7 || p.customers.size() < 5 || p.suppliers.isEmpty()) return {0, 0};
    Run run{tdm};
    const QString ck = QString::number(p.warehouse);
    const auto order = [&](TBillType form, const QString& partner, const QString& person, int days, const QList<std::pair<QString, int>>& lines,
                           bool audit = true) {
        return run.post(form, p.lastDay.addDays(-days),
                        {{bills::billKind(form).personColumn, person}, {QStringLiteral("UnitCode"), partner}, {QStringLiteral("CKid"), ck},
                         {QStringLiteral("DelivDate"), app::dateText(p.lastDay.addDays(7 - days))}},
                        lines, {}, audit);
    };
    const auto deliver = [&](const QString& orderCode, const QString& person, int days, const QList<int>& qty = {}) {
        return run.post(btSXCH, p.lastDay.addDays(-days),
                        {{bills::billKind(btSXCH).personColumn, person}, {QStringLiteral("FromOrders"), QVariantList{orderCode}}}, {}, qty);
    };
    // Delivered in two sales-outs: 部分执行, then 已完成.
    const QString done = order(btXSDD, p.customers[1], p.seller, 6, {{held[0], 10}, {held[1], 6}});
    deliver(done, p.seller, 5, {6, 6});
    deliver(done, p.seller, 3);
    // Delivered in part, and waiting for the rest.
    const QString partly = order(btXSDD, p.customers[2], p.seller, 4, {{held[2], 8}, {held[3], 5}});
    deliver(partly, p.seller, 2, {3, 5});
    // Not delivered yet: it promises nearly all of two goods, which the purchase
    // suggestions then propose to buy.
    order(btXSDD, p.customers[3], p.seller, 1, {{held[held.size() - 1], counts.last() - 4}, {held[held.size() - 2], counts[counts.size() - 2] - 6}});
    // On order from a supplier, and a sales order still being written.
    order(btCGDD, p.suppliers[0], p.buyer, 2, {{held[4], 48}});
    order(btXSDD, p.customers[4], p.seller, 0, {{held[5], 2}}, false);
    return {run.stored, run.audited};
}

} // namespace kv::cli
