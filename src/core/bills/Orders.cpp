/*
 * Links delivering bills (sales-out, purchase-in) to the order lines they fulfil and keeps each
 * order line's delivered quantity in SpOutQty. At save, storeOrderLinks writes the BillOrderLink
 * rows and holds each order while it checks that the order is still open. postDeliveries then adds
 * or takes back the linked quantities, and rebuildDeliveries recomputes every SpOutQty from the
 * links of audited bills. The open quantity from openQtySql feeds the order state, the stock
 * promised or expected, the open-order lists, drafts filled from orders and the over-delivery
 * question. closeOrder and fillFromOrders serve the order windows.
 */
#include "bills/Orders.h"

#include "bills/BillDraft.h"
#include "bills/ByKey.h"
#include "db/Retry.h"
#include "session/SysLog.h"
#include "session/Tdm.h"

namespace kv::bills {

namespace {

using db::Params;

const QString kSCode = QStringLiteral("sCode");

// The open quantity of an order line `o` in base units, never below zero.
QString openQtySql(const QString& o)
{
    // SpQty is rounded to 4 decimals, and a null SpOutQty counts as 0. Example: SpQty 10 with
    // SpOutQty 3.5 gives 6.5; with SpOutQty 12 it gives 0, not -2.
    return QStringLiteral("(CASE WHEN ROUND(CAST(%1.SpQty AS NUMERIC), 4) > COALESCE(%1.SpOutQty, 0) "
                          "THEN ROUND(CAST(%1.SpQty AS NUMERIC), 4) - COALESCE(%1.SpOutQty, 0) ELSE 0 END)")
        .arg(o);
}

// The order lines bill `:sCode` names and the quantity its lines take from each, in key order.
QList<db::Row> linkedMoves(db::Database& db, const BillKind& kind, const QString& code)
{
    // Each bill line is rounded before summing, and two bill lines on the same order line give one
    // row with their total. Rows come in OrderCode, OrderSH order.
    return db.rows(QStringLiteral("SELECT k.OrderCode, k.OrderSH, SUM(ROUND(CAST(l.%1 AS NUMERIC), 4)) AS Qty "
                                  "FROM %2 JOIN %3 ON l.BillCode = k.BillCode AND l.SH = k.SH "
                                  "WHERE k.BillCode = :sCode GROUP BY k.OrderCode, k.OrderSH ORDER BY k.OrderCode, k.OrderSH")
                       .arg(kind.lineQtyColumn, byKey(db, QStringLiteral("BillOrderLink"), QStringLiteral("k")),
                            byKey(db, kind.lineTable, QStringLiteral("l"))),
                   {{kSCode, code}});
}

} // namespace

QString orderStateText(OrderState state)
{
    switch (state) {
    case OrderState::Open: return QStringLiteral("未执行");
    case OrderState::Partial: return QStringLiteral("部分执行");
    case OrderState::Done: return QStringLiteral("已完成");
    case OrderState::Closed: return QStringLiteral("已关闭");
    }
    // Reached only for a value outside the four states.
    return {};
}

QString orderStateSql(const BillKind& order, const QString& alias)
{
    // Done when no line has anything open; open when no line has anything delivered.
    const QString lines = QStringLiteral("SELECT 1 FROM %1 ol WHERE ol.BillCode = %2.BillCode").arg(order.lineTable, alias);
    // The first WHEN that holds wins. An order with nothing open is Done even when closed, and an
    // order with no lines at all is Done too. A closed order with something open is Closed.
    // Otherwise an order with nothing delivered is Open, and the rest is Partial.
    return QStringLiteral("(CASE WHEN NOT EXISTS (%1 AND %2 > 0) THEN '%3' WHEN %4.IsClose = TRUE THEN '%5' "
                          "WHEN NOT EXISTS (%1 AND COALESCE(ol.SpOutQty, 0) > 0) THEN '%6' ELSE '%7' END)")
        .arg(lines, openQtySql(QStringLiteral("ol")), orderStateText(OrderState::Done), alias, orderStateText(OrderState::Closed),
             orderStateText(OrderState::Open), orderStateText(OrderState::Partial));
}

std::optional<OrderState> orderState(db::Database& db, const BillKind& order, const QString& orderCode)
{
    const auto r = db.firstRow(QStringLiteral("SELECT %1 AS OrderState FROM %2 h WHERE h.BillCode = :sCode")
                                   .arg(orderStateSql(order, QStringLiteral("h")), order.code),
                               {{kSCode, orderCode.trimmed()}});
    if (!r) return std::nullopt;
    const QString text = r->text(QStringLiteral("OrderState"));
    // The state is mapped back by its text. A missing order or an unknown text gives nullopt.
    for (OrderState s : {OrderState::Open, OrderState::Partial, OrderState::Done, OrderState::Closed})
        if (orderStateText(s) == text) return s;
    return std::nullopt;
}

void dropOrderLinks(db::Database& db, const QString& code)
{
    db.execDeferred(QStringLiteral("DELETE FROM BillOrderLink WHERE BillCode=:sCode"), {{kSCode, code}});
}

std::optional<BalanceRefusal> storeOrderLinks(db::Database& db, const BillKind& kind, const QString& code, const Bill& stored,
                                              bool replacing)
{
    // Kinds that are not delivered against orders store no links.
    if (kind.orderKind.isEmpty()) return std::nullopt;
    // Old links go first, so saving a bill again does not leave links of lines it no longer has.
    if (replacing) dropOrderLinks(db, code);
    const BillKind& order = billKind(kind.orderKind);
    const QString lock = db.isSqlite() ? QString() : QStringLiteral(" FOR SHARE OF h");
    const QString partner = stored.text(QStringLiteral("UnitCode"));
    for (const BillLine& l : stored.lines) {
        const QString orderCode = l.text(kOrderCode);
        // Lines without an order code stay unlinked. A non-numeric OrderSH reads as 0 and then
        // matches no order line.
        if (orderCode.isEmpty()) continue;
        const int orderSH = l.text(kOrderSH).toInt();
        // The order is held (shared) until commit: its audit cannot be cancelled meanwhile.
        const bool open = db.exists(QStringLiteral("SELECT 1 FROM %1 h JOIN %2 o ON o.BillCode = h.BillCode "
                                                   "WHERE h.BillCode = :sOrder AND o.SH = :iSH AND h.IsSH = TRUE AND h.IsClose = FALSE "
                                                   "AND h.UnitCode = :sUnit AND o.SpCode = :sSp%3")
                                        .arg(order.code, order.lineTable, lock),
                                    {{QStringLiteral("sOrder"), orderCode}, {QStringLiteral("iSH"), orderSH},
                                     {QStringLiteral("sUnit"), partner}, {QStringLiteral("sSp"), l.text(QStringLiteral("SpCode"))}});
        // The order is refused as not open on any mismatch: the order or its line is missing, it
        // is unaudited or closed, it belongs to another partner or it is for other goods. The
        // inserts for earlier lines have already been issued at this point.
        if (!open) return BalanceRefusal{BalanceRefusal::Reason::OrderNotOpen, orderCode, {}};
        // Each bill line (BillCode, SH) links to one order line (OrderCode, OrderSH).
        db.execDeferred(QStringLiteral("INSERT INTO BillOrderLink (BillCode, SH, OrderCode, OrderSH) VALUES (:sCode, :iSH, :sOrder, :iOrderSH)"),
                        {{kSCode, code}, {QStringLiteral("iSH"), l.SH}, {QStringLiteral("sOrder"), orderCode},
                         {QStringLiteral("iOrderSH"), orderSH}});
    }
    return std::nullopt;
}

std::optional<BalanceRefusal> postDeliveries(db::Database& db, const BillKind& kind, const QString& code, int sign, bool allowOver)
{
    if (kind.orderKind.isEmpty()) return std::nullopt;
    const BillKind& order = billKind(kind.orderKind);
    for (const db::Row& m : linkedMoves(db, kind, code)) {
        const QString orderCode = m.text(QStringLiteral("OrderCode"));
        // A sign of -1 takes a delivery back. Example: Qty 4 with sign -1 moves SpOutQty from 6 to
        // 2.
        const Params p{{QStringLiteral("sOrder"), orderCode}, {QStringLiteral("iSH"), m.integer(QStringLiteral("OrderSH"))},
                       {QStringLiteral("mQty"), QVariant::fromValue(m.money(QStringLiteral("Qty")) * int64_t(sign))}};
        // If anything other than one row changes, the order line is gone, and the bill is refused
        // for that order.
        if (db.exec(QStringLiteral("UPDATE %1 SET SpOutQty = ROUND(COALESCE(SpOutQty, 0) + :mQty, 4) WHERE BillCode = :sOrder AND SH = :iSH")
                        .arg(order.lineTable),
                    p)
            != 1)
            return BalanceRefusal{BalanceRefusal::Reason::OrderNotOpen, orderCode, {}};
        // Checked after the update, only when adding and when over-delivery was not accepted.
        // Example: SpQty 10, SpOutQty 8, move 3 gives 11 > 10, so the move is refused as
        // OverDelivered.
        if (sign > 0 && !allowOver
            && db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE BillCode = :sOrder AND SH = :iSH AND SpOutQty > ROUND(CAST(SpQty AS NUMERIC), 4)")
                             .arg(order.lineTable),
                         p))
            return BalanceRefusal{BalanceRefusal::Reason::OverDelivered, orderCode, {}};
    }
    return std::nullopt;
}

Currency promisedByOrders(db::Database& db, const BillKind& kind, int stockId, const QString& spCode, const QStringList& except)
{
    // Kinds without orders promise nothing.
    if (kind.orderKind.isEmpty()) return {};
    const BillKind& order = billKind(kind.orderKind);
    Params p{{QStringLiteral("iID"), stockId}, {QStringLiteral("sSp"), spCode}};
    QStringList marks;
    // Each excluded code gets its own parameter (:sX0, :sX1, ...). An empty list adds no NOT IN
    // clause, since NOT IN () would not parse.
    for (int i = 0; i < except.size(); ++i) {
        marks << QStringLiteral(":sX%1").arg(i);
        p.insert(QStringLiteral("sX%1").arg(i), except[i]);
    }
    const QString skip = marks.isEmpty() ? QString() : QStringLiteral(" AND h.BillCode NOT IN (%1)").arg(marks.join(QLatin1Char(',')));
    // Sums the open quantities of audited, unclosed orders for one warehouse and goods.
    return Currency::fromVariant(db.scalar(QStringLiteral("SELECT SUM(%1) FROM %2 h JOIN %3 o ON o.BillCode = h.BillCode "
                                                          "WHERE h.IsSH = TRUE AND h.IsClose = FALSE AND h.CKid = :iID AND o.SpCode = :sSp%4")
                                               .arg(openQtySql(QStringLiteral("o")), order.code, order.lineTable, skip),
                                           p));
}

QString openOrderLinesSql()
{
    QStringList sides;
    // A sales order promises what its sales-out takes away; a purchase order expects what
    // its purchase-in brings.
    for (const BillKind& k : billKinds()) {
        if (k.orderKind.isEmpty() || k.postings.isEmpty()) continue;
        const BillKind& order = billKind(k.orderKind);
        // A first posting with a negative count means the goods leave stock. Its orders' open
        // quantity is then Promised; otherwise it is Expected.
        const bool leaves = k.postings.first().count < 0;
        const QString open = openQtySql(QStringLiteral("o"));
        // Order lines with nothing open are left out of both columns.
        sides << QStringLiteral("SELECT h.CKid AS StockID, o.SpCode, %1 AS Promised, %2 AS Expected FROM %3 h JOIN %4 o ON o.BillCode = h.BillCode "
                                "WHERE h.IsSH = TRUE AND h.IsClose = FALSE AND %5 > 0")
                     .arg(leaves ? open : QStringLiteral("0"), leaves ? QStringLiteral("0") : open, order.code, order.lineTable, open);
    }
    // With no kind delivered against orders, the result is empty text.
    return sides.join(QStringLiteral(" UNION ALL "));
}

QString linkedToOrdersSql()
{
    // The caller binds :sCode to the bill's code.
    return QStringLiteral("EXISTS (SELECT 1 FROM BillOrderLink WHERE BillCode = :sCode)");
}

bool isReferencedOrder(db::Database& db, const QString& orderCode)
{
    // Any link counts, whatever the audit state of the linking bill.
    return db.exists(QStringLiteral("SELECT 1 FROM BillOrderLink WHERE OrderCode = :sCode LIMIT 1"), {{kSCode, orderCode.trimmed()}});
}

RuleResult overDeliveryQuestion(db::Database& db, const BillKind& kind, const QString& billCode, const Answers& answers)
{
    // Once the question has been answered, it is not asked again.
    if (kind.orderKind.isEmpty() || answers.contains(overDeliveryKey())) return RuleResult::ok();
    const BillKind& order = billKind(kind.orderKind);
    for (const db::Row& m : linkedMoves(db, kind, billCode.trimmed())) {
        // Compares what the bill takes from each order line with that line's current open
        // quantity. A missing order line raises no question.
        const auto line = db.firstRow(QStringLiteral("SELECT %1 AS OpenQty FROM %2 o WHERE o.BillCode = :sOrder AND o.SH = :iSH")
                                          .arg(openQtySql(QStringLiteral("o")), order.lineTable),
                                      {{QStringLiteral("sOrder"), m.text(QStringLiteral("OrderCode"))},
                                       {QStringLiteral("iSH"), m.integer(QStringLiteral("OrderSH"))}});
        // Example: the bill takes 5 where 3 are open, so the user is asked.
        if (line && m.money(QStringLiteral("Qty")) > line->money(QStringLiteral("OpenQty")))
            return RuleResult::ask(overDeliveryKey(), QStringLiteral("本单数量超过订单【%1】的未执行数量，是否继续？").arg(m.text(QStringLiteral("OrderCode"))));
    }
    return RuleResult::ok();
}

RuleResult closeOrder(db::Database& db, const BillKind& order, const QString& orderCode, bool close, const QString& who)
{
    const QString code = orderCode.trimmed();
    return db::retryOnConflict(db, [&] {
        db::Transaction t(db);
        // Only audited orders change. When no row changes, the existence check picks the message:
        // not yet audited, or no such order.
        if (db.exec(QStringLiteral("UPDATE %1 SET IsClose = :bClose WHERE BillCode = :sCode AND IsSH = TRUE").arg(order.code),
                    {{QStringLiteral("bClose"), close}, {kSCode, code}})
            != 1) {
            const bool exists = db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE BillCode = :sCode").arg(order.code), {{kSCode, code}});
            return RuleResult::refuse(QStringLiteral("BillCode"), exists ? QStringLiteral("订单尚未审核，不能关闭或打开。") : order.texts.noRowAudit);
        }
        // The log row is written in the same transaction, so it commits together with the change.
        admin::writeSysLog(db, who, QStringLiteral("%1%2 %3").arg(close ? QStringLiteral("关闭") : QStringLiteral("打开"), order.name, code));
        t.commit();
        return RuleResult::ok();
    });
}

QList<db::Row> openOrders(db::Database& db, const BillKind& order, const QString& partnerCode)
{
    // Only audited, unclosed orders are listed. A blank partner lists those of every partner.
    QString where = QStringLiteral("h.IsSH = TRUE AND h.IsClose = FALSE");
    Params p;
    if (!partnerCode.trimmed().isEmpty()) {
        where += QStringLiteral(" AND h.UnitCode = :sUnit");
        p.insert(QStringLiteral("sUnit"), partnerCode.trimmed());
    }
    // HAVING keeps only orders with something still open, oldest date first.
    return db.rows(QStringLiteral("SELECT h.BillCode, h.dDate, h.UnitCode, h.TheUnit, h.CKid, h.DelivDate, h.BillMoney, "
                                  "SUM(%1) AS OpenQty FROM %2 h JOIN %3 o ON o.BillCode = h.BillCode WHERE %4 "
                                  "GROUP BY h.BillCode, h.dDate, h.UnitCode, h.TheUnit, h.CKid, h.DelivDate, h.BillMoney "
                                  "HAVING SUM(%1) > 0 ORDER BY h.dDate, h.BillCode")
                       .arg(openQtySql(QStringLiteral("o")), order.code, order.lineTable, where),
                   p);
}

RuleResult fillFromOrders(BillDraft& draft, const QStringList& orderCodes)
{
    const BillKind& kind = draft.kind();
    // Kinds that are not delivered against orders are refused.
    if (kind.orderKind.isEmpty()) return RuleResult::refuse(QStringLiteral("FromOrders"), QStringLiteral("%1不能由订单生成。").arg(kind.name));
    const BillKind& order = billKind(kind.orderKind);
    db::Database& db = draft.tdm().con();
    QString partner;
    int line = 0;
    while (line < draft.lineCount() && !draft.cell(line, QStringLiteral("SpCode")).isEmpty()) ++line;
    for (const QString& raw : orderCodes) {
        const QString code = raw.trimmed();
        const auto h = db.firstRow(QStringLiteral("SELECT * FROM %1 WHERE BillCode = :sCode").arg(order.code), {{kSCode, code}});
        // A refusal here or below returns with the lines of the orders already processed left in
        // the draft.
        if (!h) return RuleResult::refuse(QStringLiteral("FromOrders"), QStringLiteral("%1【%2】不存在。").arg(order.name, code));
        if (!h->boolean(QStringLiteral("IsSH")))
            return RuleResult::refuse(QStringLiteral("FromOrders"), QStringLiteral("%1【%2】尚未审核，不能生成%3。").arg(order.name, code, kind.name));
        if (h->boolean(QStringLiteral("IsClose")))
            return RuleResult::refuse(QStringLiteral("FromOrders"), QStringLiteral("%1【%2】已关闭。").arg(order.name, code));
        const QString unit = h->text(QStringLiteral("UnitCode"));
        // The first order decides the partner: a partner already chosen must match it, and an
        // empty one is set from it. Warehouse and DBillCode come from the first order only, and
        // DBillCode only when blank.
        if (partner.isEmpty()) {
            partner = unit;
            const QString chosen = draft.headerText(kind.partnerColumn);
            if (!chosen.isEmpty() && chosen != unit)
                return RuleResult::refuse(QStringLiteral("FromOrders"), QStringLiteral("所选订单不属于同一往来单位，不能生成一张单据。"));
            if (chosen.isEmpty() && !draft.setPartner(unit)) return RuleResult::refuse(kind.partnerColumn, kind.texts.noPartner);
            draft.setWarehouse(kind.warehouseColumn, h->integer(QStringLiteral("CKid")));
            if (draft.headerText(QStringLiteral("DBillCode")).isEmpty()) draft.setHeader(QStringLiteral("DBillCode"), code);
        } else if (unit != partner) {
            return RuleResult::refuse(QStringLiteral("FromOrders"), QStringLiteral("所选订单不属于同一往来单位，不能生成一张单据。"));
        }
        bool any = false;
        for (const db::Row& o : db.rows(QStringLiteral("SELECT o.*, %1 AS OpenQty FROM %2 o WHERE o.BillCode = :sCode ORDER BY o.SH")
                                            .arg(openQtySql(QStringLiteral("o")), order.lineTable),
                                        {{kSCode, code}})) {
            const Currency open = o.money(QStringLiteral("OpenQty"));
            // Order lines with nothing open are skipped.
            if (open <= Currency()) continue;
            any = true;
            // The line keeps the order's goods texts and prices; the quantity is what is open.
            for (const char* c : {"SpCode", "SpName", "SpColor", "SpKg", "SpDw", "SpNote"})
                draft.setCell(line, QString::fromLatin1(c), o.text(QString::fromLatin1(c)));
            draft.setCell(line, QStringLiteral("SpPrice"), o.money(QStringLiteral("SpPrice")).toString());
            draft.setCell(line, QStringLiteral("JK"), o.money(QStringLiteral("JK")).toString());
            draft.setCell(line, kOrderCode, code);
            draft.setCell(line, kOrderSH, QString::number(o.integer(QStringLiteral("SH"))));
            // The quantity proposed is what is still open, not the order's quantity.
            draft.setCell(line, QStringLiteral("SpQty"), open.toString());
            ++line;
        }
        // An order whose lines are all delivered refuses the whole choice.
        if (!any) return RuleResult::refuse(QStringLiteral("FromOrders"), QStringLiteral("%1【%2】已没有未执行的数量。").arg(order.name, code));
    }
    return RuleResult::ok();
}

int rebuildDeliveries(db::Database& db, const QString& who)
{
    int changed = 0;
    db::Transaction t(db);
    for (const BillKind& kind : billKinds()) {
        if (kind.orderKind.isEmpty()) continue;
        const BillKind& order = billKind(kind.orderKind);
        // The delivered quantity is the sum over links to audited bills of this kind, each line
        // rounded to 4 decimals and the sum rounded again. An order line without such links gets
        // 0.
        const QString delivered = QStringLiteral("COALESCE((SELECT ROUND(SUM(ROUND(CAST(l.%1 AS NUMERIC), 4)), 4) FROM BillOrderLink k "
                                                 "JOIN %2 l ON l.BillCode = k.BillCode AND l.SH = k.SH JOIN %3 b ON b.BillCode = k.BillCode "
                                                 "WHERE b.IsSH = TRUE AND k.OrderCode = %4.BillCode AND k.OrderSH = %4.SH), 0)")
                                      .arg(kind.lineQtyColumn, kind.lineTable, kind.code, order.lineTable);
        // Only rows whose value differs are updated, so `changed` counts real corrections.
        changed += db.exec(QStringLiteral("UPDATE %1 SET SpOutQty = %2 WHERE COALESCE(SpOutQty, 0) <> %2").arg(order.lineTable, delivered));
    }
    // One log row records the total for all kinds and commits with the updates.
    admin::writeSysLog(db, who, QStringLiteral("重算订单执行数量：%1 行").arg(changed));
    t.commit();
    return changed;
}

} // namespace kv::bills
