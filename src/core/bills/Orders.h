#pragma once
#include "bills/Bill.h"
#include "bills/BillKind.h"
#include "common/RuleResult.h"
#include "db/Database.h"
#include "db/Row.h"

#include <optional>

namespace kv::bills {

class BillDraft;

// A bill line made from an order line carries the order's number and line number beside
// its columns (in a Bill's line values and a draft line's cells); BillOrderLink keeps them.
inline const QString kOrderCode = QStringLiteral("OrderCode");
inline const QString kOrderSH = QStringLiteral("OrderSH");

// How far an order is delivered: nothing yet, part, every line in full; or closed by hand
// before that.
enum class OrderState { Open, Partial, Done, Closed };
// 未执行 / 部分执行 / 已完成 / 已关闭
QString orderStateText(OrderState state);
// The state of the order row `alias` of an order kind's header as an SQL expression giving
// the text above, for lists and reports.
QString orderStateSql(const BillKind& order, const QString& alias);
// The state of a stored order; nullopt when there is none.
std::optional<OrderState> orderState(db::Database& db, const BillKind& order, const QString& orderCode);

// ---- inside a bill's transactions ----
// Writes the order links of the stored lines of bill `code` of a kind made from orders,
// after the links it had are removed when it is `replacing` a stored bill. Each linked
// order line must be of an audited, open order of the bill's partner, for the same goods;
// otherwise the order is named (Reason::OrderNotOpen) and the caller rolls back.
std::optional<BalanceRefusal> storeOrderLinks(db::Database& db, const BillKind& kind, const QString& code, const Bill& stored,
                                              bool replacing);
void dropOrderLinks(db::Database& db, const QString& code);
// Moves the delivered quantity of every order line the bill's lines name by sign × the
// lines' quantities (base units). Past the ordered quantity only when allowed: otherwise the
// order is named (Reason::OverDelivered). Runs inside the audit's or the cancel's transaction,
// for a bill with order links (linkedToOrdersSql tells).
std::optional<BalanceRefusal> postDeliveries(db::Database& db, const BillKind& kind, const QString& code, int sign, bool allowOver);
// A boolean SQL expression: bill :sCode has a line made from an order.
QString linkedToOrdersSql();
// True when a bill line, audited or not, names the order: its audit stays.
bool isReferencedOrder(db::Database& db, const QString& orderCode);

// What the audited, open orders of `kind`'s order kind promise of a goods in a warehouse
// (their open quantities), leaving out the orders named.
Currency promisedByOrders(db::Database& db, const BillKind& kind, int stockId, const QString& spCode, const QStringList& except = {});

// Every line of the audited, open orders with something open: StockID, SpCode and its open
// quantity as Promised (a sales order) or Expected (a purchase order), the other 0.
QString openOrderLinesSql();

// ---- use cases ----
// The question put before the audit of a bill that would deliver more than an order line
// has open; ok when nothing goes past or the question is among the answers.
RuleResult overDeliveryQuestion(db::Database& db, const BillKind& kind, const QString& billCode, const Answers& answers = {});
inline QString overDeliveryKey() { return QStringLiteral("overDelivery"); }

// Closes an audited order by hand (or opens it again): its open quantities no longer count
// as promised or expected and no bill can be made from it. Refused for an order that is
// not found or not audited.
RuleResult closeOrder(db::Database& db, const BillKind& order, const QString& orderCode, bool close, const QString& who);

// The audited, open orders of a kind for one partner (all partners when empty) with an
// open quantity left: BillCode, dDate, UnitCode, TheUnit, CKid, DelivDate, BillMoney and
// OpenQty, oldest first.
QList<db::Row> openOrders(db::Database& db, const BillKind& order, const QString& partnerCode = {});

// Fills a new bill of a kind made from orders with the open quantities of the orders
// named: the partner and warehouse of the first, one line per order line with something
// open at the order's prices, each line linked to its order line. Refused when an order is
// not of the kind's order kind, not audited, closed, of another partner, or has nothing open.
RuleResult fillFromOrders(BillDraft& draft, const QStringList& orderCodes);

// Sets every order line's delivered quantity from the audited bills' linked lines, in
// one transaction; returns how many lines changed (0 on consistent data).
int rebuildDeliveries(db::Database& db, const QString& who);

} // namespace kv::bills
