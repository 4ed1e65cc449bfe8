/*
 * Builds the two order kinds by copying the kind of the bill that delivers them and overriding
 * what differs. orderFrom does the shared part: names, classes, texts, list columns, and clearing
 * every posting, balance and settlement. The two public functions then set the partner texts. They
 * must run after orderFrom, because orderFrom fills the first required entry's message from the
 * partner text inherited from the copied kind, and they overwrite that entry.
 */
#include "bills/OrderKinds.h"

namespace kv::bills {

namespace {

// Titles and messages are UTF-8 text; field names and codes go through the Latin-1 helper below.
QString u(const char* text) { return QString::fromUtf8(text); }
QString s(const char* text) { return QString::fromLatin1(text); }

// Builds a list column; it defaults to a shown Text column.
grid::Column listCol(const char* field, const char* title, grid::ColumnKind kind = grid::ColumnKind::Text, bool shown = true)
{
    return {s(field), u(title), kind, shown};
}

// What both orders change in the bill they are shaped from.
BillKind orderFrom(const BillKind& bill, const char* code, const char* prefix, const char* kindText, const char* name,
                   const char* menuItem, TBillType report, bool sales)
{
    // Everything not overridden below is kept from the delivering kind, for example the person,
    // note and partner columns and the partner titles.
    BillKind k = bill;
    k.code = s(code);
    // For example, code XSDD gives line table XSDD_2.
    k.lineTable = k.code + s("_2");
    k.prefix = s(prefix);
    k.kindText = s(kindText);
    k.name = u(name);
    k.menuItem = s(menuItem);
    // For example, XSDD gives TfrmXSDD and TfrmXSDDBill.
    k.listClass = QStringLiteral("Tfrm") + k.code;
    k.entryClass = k.listClass + QStringLiteral("Bill");
    k.report = report;
    k.form.layouts = {name};
    k.order = true;
    // An order posts no stock and no money and asks nothing about stock. orderKind is cleared, so
    // an order never links to another order.
    k.reminders = {};
    k.orderKind.clear();
    k.postings.clear();
    k.balances.clear();
    k.settled = false;
    k.settleLineTable.clear();
    k.askOutOfStock = false;
    k.refuseTakenCode = false;
    // Appended to the inherited input columns, so the delivery date is entered on orders only.
    k.inputColumns << s("DelivDate");

    BillTexts& t = k.texts;
    const QString n = k.name;
    t.titleNew = u("新建") + n;
    t.titleEdit = u("编辑") + n;
    t.titleView = u("浏览") + n;
    t.warehouseCaption = sales ? u("发货仓库") : u("收货仓库");
    t.orderCaption = sales ? u("客户单号") : u("对方单号");
    t.noWarehouse = sales ? u("请选择发货的仓库。") : u("请选择收货的仓库。");
    t.listTitle = n + u("管理");
    // The chained assignment gives the edit, view and delete texts the same message.
    t.noRowEdit = t.noRowView = t.noRowDelete = u("当前没有") + n + u("记录。");
    t.noRowAudit = t.noRowCancel = t.noRowInvoice = u("当前没有") + n + u("。");
    t.deleteAsk = u("是否真的要删除当前选中的") + n + u("？");
    t.editAudited = u("已审核的订单不能修改，请去审后再修改。");
    t.deleteAudited = u("已审核的订单不能删除，请去审后再删除。");
    t.cancelRefused = sales ? u("订单去审失败，已有销售出库单据引用此订单，不能去审。") : u("订单去审失败，已有采购入库单据引用此订单，不能去审。");
    t.auditDone = u("订单审核成功。");
    t.cancelDone = u("订单去审成功。");
    // UnitCode must stay first: the order functions below replace required.first().message after
    // changing noPartner.
    k.required = {{s("UnitCode"), t.noPartner}, {s("CKid"), t.noWarehouse}};

    k.listColumns = {listCol("BillCode", "单据编号"), listCol("dDate", "业务日期", grid::ColumnKind::Date),
                     {k.personColumn, u("经手人"), grid::ColumnKind::Text},
                     {s("UnitCode"), t.partnerCodeTitle, grid::ColumnKind::Text}, {s("TheUnit"), t.partnerNameTitle, grid::ColumnKind::Text},
                     listCol("DelivDate", sales ? "交货日期" : "到货日期", grid::ColumnKind::Date),
                     listCol("OrderState", "执行状态"), listCol("IsClose", "已关闭", grid::ColumnKind::Boolean),
                     listCol("BillMoney", "单据金额", grid::ColumnKind::Money), listCol("BillQty", "单据数量", grid::ColumnKind::Count),
                     listCol("DBillCode", sales ? "客户单号" : "对方单号"), {k.noteColumn, u("摘要说明"), grid::ColumnKind::Text},
                     listCol("IsSH", "审核状态", grid::ColumnKind::Boolean), listCol("OperMan", "操作员"),
                     listCol("InputDate", "录入时间", grid::ColumnKind::DateTime), listCol("LastDate", "最后修改时间", grid::ColumnKind::DateTime),
                     listCol("SHMan", "审核人"), listCol("CKid", "仓库ID", grid::ColumnKind::Integer)};
    // Only the SpOutQty title differs by side: delivered for sales, received for purchases.
    k.lineListColumns = {listCol("SH", "序号", grid::ColumnKind::Integer), listCol("SpCode", "商品编码"), listCol("SpName", "商品名称"),
                         listCol("SpKg", "规格型号"), listCol("SpColor", "颜色"), listCol("SpDw", "单位"),
                         listCol("SpQty", "数量", grid::ColumnKind::Count), listCol("SpOutQty", sales ? "已发货数量" : "已到货数量", grid::ColumnKind::Count),
                         listCol("SpPrice", "单价", grid::ColumnKind::Price), listCol("JK", "折扣"),
                         listCol("JKPrice", "折后价", grid::ColumnKind::Price), listCol("SpMoney", "金额", grid::ColumnKind::Money),
                         listCol("SpNote", "备注")};
    k.footerSums = {u("单据金额"), u("单据数量")};
    return k;
}

} // namespace

BillKind salesOrderKind(const BillKind& salesOut)
{
    // Sales orders are numbered with prefix "XD." and report as btXSDD.
    BillKind k = orderFrom(salesOut, "XSDD", "XD.", "XD", "销售订单", "mmXSDD", btXSDD, true);
    k.texts.partnerCaption = u("订货客户");
    k.texts.noPartner = u("请选择订货客户。");
    // Updates the UnitCode entry, which orderFrom filled with the sale's own partner text.
    k.required.first().message = k.texts.noPartner;
    return k;
}

BillKind purchaseOrderKind(const BillKind& purchaseIn)
{
    BillKind k = orderFrom(purchaseIn, "CGDD", "CD.", "CD", "采购订单", "mmCGDD", btCGDD, false);
    // The purchase order keeps the partner caption inherited from the purchase-in.
    k.texts.noPartner = u("请选择供应商。");
    k.required.first().message = k.texts.noPartner;
    return k;
}

} // namespace kv::bills
