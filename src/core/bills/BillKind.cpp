/*
 * Builds the static table of bill kinds, each describing its tables, number prefix, windows, entry
 * and list grids, stock and balance postings, and user messages. buildKinds composes each kind in
 * layers: named sets the shared identity, a family builder (trade, goods, money) sets columns and
 * rules, and a per-kind function adds texts, lists, required columns and postings. The order kinds
 * are then appended and linked back, and completeForm runs on every kind. billKinds builds the
 * table once on first use. The lookups search it by code, kind text, report type, window class or
 * bill-number prefix, and throw or return null when nothing matches.
 */
#include "bills/BillKind.h"

#include "bills/BillForms.h"
#include "bills/OrderKinds.h"

#include <stdexcept>

namespace kv::bills {

namespace {

// Splits a space-separated Latin-1 list, dropping empty parts, so doubled spaces never produce an
// empty column name.
QStringList words(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }
// s reads ASCII column names and codes as Latin-1; u decodes UTF-8 and is used for every Chinese
// caption and message.
QString s(const char* text) { return QString::fromLatin1(text); }
QString u(const char* text) { return QString::fromUtf8(text); }

// Each pair is given as (caption, column) but stored column first, as {column, caption}.
QList<TFieldObj> fields(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QList<TFieldObj> out;
    for (const auto& [chName, enName] : list) out.append({s(enName), u(chName)});
    return out;
}

// editable marks the cells the user types into; format defaults to plain text.
EntryColumn col(const char* column, const char* title, int width, bool editable, CellFormat format = CellFormat::Text)
{
    return {s(column), u(title), width, editable, format};
}

// The goods part every goods grid starts with: code (typed or picked), name, colour,
// model and unit.
QList<EntryColumn> goodsColumns()
{
    return {col("SpCode", "商品编码", 90, true), col("SpName", "商品名称", 140, false), col("SpColor", "颜色", 60, false),
            col("SpKg", "规格型号", 80, false), col("SpDw", "单位", 50, false)};
}

using grid::ColumnKind;

// Passing shown as false keeps the field in the list as a hidden column.
grid::Column listCol(const QString& field, const char* title, ColumnKind kind = ColumnKind::Text, bool shown = true)
{
    return {field, u(title), kind, shown};
}

// The columns every goods bill's line grid starts with.
QList<grid::Column> goodsLineList()
{
    return {listCol(s("SH"), "序号", ColumnKind::Integer), listCol(s("SpCode"), "商品编码"), listCol(s("SpName"), "商品名称"),
            listCol(s("SpKg"), "规格型号"), listCol(s("SpColor"), "颜色"), listCol(s("SpDw"), "单位")};
}

// The audit, operator and time columns every bill list shows.
QList<grid::Column> auditListColumns()
{
    return {listCol(s("IsSH"), "审核状态", ColumnKind::Boolean), listCol(s("IsPrint"), "", ColumnKind::Boolean, false),
            listCol(s("OperMan"), "操作员"), listCol(s("InputDate"), "录入时间", ColumnKind::DateTime),
            listCol(s("LastDate"), "最后修改时间", ColumnKind::DateTime)};
}

const StockPosting kIn{s("CKid"), +1, +1, +1};   // goods come in at their bill amount
const StockPosting kOut{s("CKid"), -1, 0, 0};    // goods leave, the cost basis stays
const StockPosting kBack{s("CKid"), +1, 0, 0};   // goods come back at no new cost
const StockPosting kReturn{s("CKid"), -1, -1, -1}; // goods go back to the supplier

// What every kind has: its tables, numbering, names, rights, form and the person and note columns.
BillKind named(const char* code, const char* prefix, const char* kindText, const char* name, BillFamily family,
               const char* menuItem, TBillType report, const char* layout, const char* person, const char* note, const char* remark,
               QList<TFieldObj> search)
{
    // lineTable is derived as the code plus _2, e.g. CKJH gives CKJH_2. The settle-lines tables
    // JHFK_2 and SXSK_2 passed to trade() follow the same pattern.
    BillKind k;
    k.code = s(code);
    k.lineTable = k.code + s("_2");
    k.prefix = s(prefix);
    k.kindText = s(kindText);
    k.name = u(name);
    k.family = family;
    k.menuItem = s(menuItem);
    // The list window is named after the kind's table, the entry window after the list.
    k.listClass = QStringLiteral("Tfrm") + k.code;
    // Example: code CKJH gives TfrmCKJH and TfrmCKJHBill, the two names kindOfClass matches
    // against.
    k.entryClass = k.listClass + QStringLiteral("Bill");
    k.report = report;
    k.form.layouts = {u(layout)};
    k.personColumn = s(person);
    k.noteColumn = s(note);
    k.remarkColumn = s(remark);
    k.searchFields = std::move(search);
    // Defaults to the kind text. The purchase kinds override it with JH, the sales kinds with SX
    // and the stocktake with PD; the other kinds keep their own kind text.
    k.dialogBillType = k.kindText;
    return k;
}

// The list messages every kind shares unless it says otherwise.
void commonListTexts(BillTexts& t)
{
    // The defaults every kind starts from. The per-kind setters overwrite some of them afterwards,
    // and a setter that copies another kind's texts wholesale replaces all of them.
    t.editAudited = u("已审核的单据不能修改，请去审后再修改。");
    t.deleteAudited = u("已审核的单据不能删除，请去审后再删除。");
    t.deleteError = u("删除失败。错误信息：");
    t.alreadyAudited = u("单据已经处于审核状态，不需再执行此操作。");
    t.notAudited = u("单据已经处于未审核状态，不需执行此操作。");
    t.auditDone = u("单据审核成功。");
    t.auditFailed = u("单据审核失败。");
    t.cancelDone = u("单据去审成功。");
    t.cancelFailed = u("单据去审失败。");
    t.auditUnsaved = u("单据尚未保存，不能执行审核操作。");
    t.auditErrorPrefix = u("错误：");
}

BillKind trade(const char* code, const char* prefix, const char* kindText, const char* name, const char* menuItem,
               TBillType report, const char* layout, const char* person, const char* note, StockPosting posting, const char* settleLines,
               PartnerSide side, QList<TFieldObj> search)
{
    // Trade kinds pass an empty remark column, so enteredColumns skips it for them.
    BillKind k = named(code, prefix, kindText, name, BillFamily::Trade, menuItem, report, layout, person, note, "", std::move(search));
    k.partnerSide = side;
    k.partnerColumn = s("UnitCode");
    k.partnerNameColumn = s("TheUnit");
    k.inputColumns = words("dDate UnitAddr UnitPhone UnitMan DBillCode NotGetMoney CKid FpCode GetPay");
    k.totalMoneyColumn = s("BillMoney");
    k.totalQtyColumn = s("BillQty");
    // PriceFrom is a line column with no matching entry grid column.
    k.lineColumns = words("SpCode SpName SpColor SpKg SpDw SpQty SpPrice JK JKPrice SpMoney SpNote PriceFrom");
    k.lineMoneyColumn = s("SpMoney");
    k.lineQtyColumn = s("SpQty");
    k.entryColumns = goodsColumns();
    // Among the numeric cells only the amount is read-only; quantity, price, discount and
    // discounted price are typed.
    k.entryColumns << col("SpQty", "数量", 60, true, CellFormat::Count) << col("SpPrice", "单价", 70, true, CellFormat::Price)
                   << col("JK", "折扣", 50, true, CellFormat::Plain) << col("JKPrice", "折后价", 70, true, CellFormat::Price)
                   << col("SpMoney", "金额", 80, false, CellFormat::Money) << col("SpNote", "备注", 120, true);
    k.lineRule = LineRule::Discounted;
    k.discounted = true;
    // Enter moves from quantity to price, then to JK, then to the note; the note maps to an empty
    // name.
    k.enterPath = {{s("SpQty"), s("SpPrice")}, {s("SpPrice"), s("JK")}, {s("JK"), s("SpNote")}, {s("SpNote"), {}}};
    k.countColumn = s("SpQty");
    k.warehouseColumn = s("CKid");
    k.storedWhen = words("SpCode SpMoney");
    k.completeColumns = words("SpName SpQty SpPrice JK JKPrice SpMoney");
    // A single stock posting chosen by the caller: kIn, kReturn, kOut or kBack.
    k.postings = {posting};
    k.settled = true;
    // The receipt or payment line table whose lines name this kind's bills: JHFK_2 for the
    // purchase kinds and SXSK_2 for the sales kinds.
    k.settleLineTable = s(settleLines);
    commonListTexts(k.texts);
    // Every trade kind keeps this caption, because none of the four per-kind setters below changes
    // netCaption.
    k.texts.netCaption = u("本单应付");
    return k;
}

// Other stock-in and stock-out, and the transfer: ten columns, amount = quantity × price.
BillKind goods(const char* code, const char* prefix, const char* kindText, const char* name, BillFamily family,
               const char* menuItem, TBillType report, const char* layout, const char* person, const char* note, const char* remark,
               QList<StockPosting> postings, QList<TFieldObj> search)
{
    // The stocktake branch fills its own columns and returns early; stock and transfer kinds share
    // the priced branch after it.
    BillKind k = named(code, prefix, kindText, name, family, menuItem, report, layout, person, note, remark, std::move(search));
    k.lineQtyColumn = s("SpQty");
    k.postings = std::move(postings);
    k.warehouseColumn = s("CKid");
    commonListTexts(k.texts);
    k.entryColumns = goodsColumns();
    if (family == BillFamily::Stocktake) {
        // The difference SpQty = SpPDQty - SpSysQty is what posts.
        k.inputColumns = words("dDate CKid");
        k.lineColumns = words("SpCode SpName SpColor SpKg SpDw SpPDQty SpSysQty SpQty SpNote");
        k.entryColumns << col("SpPDQty", "实际库存", 70, true, CellFormat::Count) << col("SpSysQty", "系统库存", 70, false, CellFormat::Count)
                       << col("SpQty", "损溢数量", 70, false, CellFormat::Count) << col("SpNote", "备注", 120, true);
        k.lineRule = LineRule::Difference;
        k.enterPath = {{s("SpPDQty"), s("SpNote")}, {s("SpNote"), {}}};
        // Enter on the counted quantity goes straight to the note, since the book quantity and the
        // difference cells are not editable.
        k.countColumn = s("SpPDQty");
        k.storedWhen = words("SpCode SpQty");
        k.completeColumns = words("SpName SpPDQty SpSysQty SpQty");
        return k;
    }
    // A transfer takes out and in warehouse codes and names; other stock-in and stock-out take one
    // warehouse and an in/out type.
    k.inputColumns = family == BillFamily::Transfer ? words("dDate OutCK InCK OutCKName InCKName") : words("dDate CKid InOutType");
    k.lineColumns = words("SpCode SpName SpColor SpKg SpDw SpQty SpPrice SpMoney SpNote");
    k.entryColumns << col("SpQty", "数量", 60, true, CellFormat::Count) << col("SpPrice", "单价", 70, true, CellFormat::Price)
                   << col("SpMoney", "金额", 80, false, CellFormat::Price) << col("SpNote", "备注", 120, true);
    k.lineRule = LineRule::Priced;
    k.enterPath = {{s("SpQty"), s("SpPrice")}, {s("SpPrice"), {}}};
    k.countColumn = s("SpQty");
    // Only this priced branch sets the total and line money columns; the stocktake branch leaves
    // them unset.
    k.totalMoneyColumn = s("BillMoney");
    k.totalQtyColumn = s("BillQty");
    k.lineMoneyColumn = s("SpMoney");
    k.storedWhen = words("SpCode SpQty");
    k.completeColumns = words("SpName SpQty SpPrice SpMoney");
    return k;
}

// Posts one of the bill's amount columns into the ZlBank row whose iID equals the bill's BankID,
// adding for sign +1 and subtracting for -1. The flag column and value pair it with the advance
// posting: receipt passes the same flag with false here, while advance sets true.
BalancePosting bank(const char* amount, int sign, const char* flag = "", bool flagValue = false)
{
    BalancePosting b;
    b.table = s("ZlBank");
    b.column = s("BankMoney");
    b.keyColumn = s("iID");
    b.keySource = s("BankID");
    b.amount = s(amount);
    b.sign = sign;
    b.flagColumn = s(flag);
    b.flag = flagValue;
    return b;
}

// Takes the receipt's GetedMoney off the given advance column of the ZlCustom row whose CusCode
// equals the bill's UnitCode, with the flag value true and floorZero set.
BalancePosting advance(const char* column, const char* flag)
{
    BalancePosting b;
    b.table = s("ZlCustom");
    b.column = s(column);
    b.keyColumn = s("CusCode");
    b.keySource = s("UnitCode");
    b.amount = s("GetedMoney");
    b.sign = -1;
    b.flagColumn = s(flag);
    b.flag = true;
    b.floorZero = true;
    return b;
}

// The settled amount of the document a receipt or payment line names, by the line's type text.
BalancePosting settles(const char* lineType, const char* table, int sign, const char* keyFilter = "")
{
    // A line-scope posting: each line's ThisGet goes into the GetedMoney of the document named by
    // BusBillCode, in the table chosen by the line's BillType text. settledLines in BillForms
    // reads these same fields to print due and open amounts.
    BalancePosting b;
    b.scope = BalancePosting::Scope::Line;
    b.table = s(table);
    b.column = s("GetedMoney");
    b.keyColumn = s("BillCode");
    b.keySource = s("BusBillCode");
    b.amount = s("ThisGet");
    b.sign = sign;
    b.lineTypeColumn = s("BillType");
    b.lineType = u(lineType);
    // Narrows a table shared by several kinds of rows, e.g. "BillType = 1" picks the opening
    // receivables out of ZlInitMoney.
    b.keyFilter = s(keyFilter);
    // An opening balance carries no discount.
    b.dueExpr = b.keyFilter.isEmpty() ? s("d.BillMoney - COALESCE(d.NotGetMoney, 0)") : s("d.BillMoney");
    b.auditColumn = s("IsSH");
    b.ownerColumn = s("UnitCode");
    return b;
}

BillKind money(const char* code, const char* prefix, const char* kindText, const char* name, BillFamily family,
               const char* menuItem, TBillType report, const char* layout, const char* person, const char* note, const char* remark,
               QList<TFieldObj> search)
{
    // Settle and fee families share the identity and common texts, then split: settle kinds list
    // documents to settle, while fee kinds list named amounts.
    BillKind k = named(code, prefix, kindText, name, family, menuItem, report, layout, person, note, remark, std::move(search));
    commonListTexts(k.texts);
    if (family == BillFamily::Settle) {
        k.partnerColumn = s("UnitCode");
        k.partnerNameColumn = s("TheUnit");
        // The receipt's amount is kept in its GetedMoney; IFYS / IFYF: settled from the advance.
        k.inputColumns = words("dDate BankID BankName BankCode") << (k.code == s("SXSK") ? s("IFYS") : s("IFYF"));
        k.totalMoneyColumn = s("GetedMoney");
        k.lineColumns = words("BusBillCode BillType ThisGet GetNote");
        k.lineMoneyColumn = s("ThisGet");
        k.entryColumns = {col("BusBillCode", "业务单据号", 130, true), col("BillType", "单据类型", 90, false),
                          col("ThisGet", "本次收款", 90, true, CellFormat::Money), col("GetNote", "备注", 140, true)};
        k.storedWhen = words("BusBillCode ThisGet");
        k.enterPath = {{s("ThisGet"), s("GetNote")}, {s("GetNote"), {}}};
        k.completeColumns = words("BillType ThisGet");
        k.texts.incompleteLines = u("表格中的业务单据信息填写不完整。");
    } else {
        k.inputColumns = words("dDate BankID BankName BankCode");
        k.totalMoneyColumn = s("BillMoney");
        k.lineColumns = words("FeeName FeeMoney FeeNote");
        k.lineMoneyColumn = s("FeeMoney");
        k.entryColumns = {col("FeeName", "费用项目", 140, true), col("FeeMoney", "金额", 90, true, CellFormat::Money),
                          col("FeeNote", "备注", 160, true)};
        k.storedWhen = words("FeeName FeeMoney");
        k.enterPath = {{s("FeeName"), s("FeeMoney")}, {s("FeeMoney"), s("FeeNote")}, {s("FeeNote"), {}}};
        k.completeColumns = words("FeeMoney");
        k.texts.incompleteLines = u("表格中的费用项目资料填写不完整。");
    }
    // Overrides the common unsaved-audit message for both money families.
    k.texts.auditUnsaved = u("本单据尚未保存，不能执行审核操作。");
    return k;
}

// The trade lists: the partner, settlement and invoice columns under the kind's own titles.
void tradeLists(BillKind& k)
{
    // Reads the kind's texts for several list titles, so it must run after the per-kind text
    // setters; buildKinds calls it only once all four trade kinds are configured.
    const BillTexts& t = k.texts;
    // Only the purchase-in uses 订单号码 for the order column and shows BillQty as a count.
    const bool purchaseIn = k.code == s("CKJH");
    k.listColumns = {listCol(s("BillCode"), "单据编号"), listCol(s("dDate"), "业务日期", ColumnKind::Date), listCol(k.personColumn, "经手人"),
                     {s("UnitCode"), t.partnerCodeTitle, ColumnKind::Text}, {s("TheUnit"), t.partnerNameTitle, ColumnKind::Text},
                     listCol(s("UnitAddr"), "联系地址", ColumnKind::Text, false), listCol(s("UnitPhone"), "联系电话", ColumnKind::Text, false),
                     listCol(s("UnitMan"), "联系人", ColumnKind::Text, false),
                     listCol(s("DBillCode"), purchaseIn ? "订单号码" : "订货单号"),
                     listCol(s("BillMoney"), "单据金额", ColumnKind::Money), listCol(s("NotGetMoney"), "优惠金额", ColumnKind::Money),
                     {s("YMoney"), t.yMoneyTitle, ColumnKind::Money}, {s("GetedMoney"), t.getedTitle, ColumnKind::Money},
                     {s("NoPay"), t.noPayTitle, ColumnKind::Money, false}, listCol(k.noteColumn, "摘要说明"),
                     listCol(s("IsSH"), "审核状态", ColumnKind::Boolean), listCol(s("IsOver"), "", ColumnKind::Boolean, false),
                     listCol(s("IsPrint"), "", ColumnKind::Boolean, false), listCol(s("OperMan"), "操作员"),
                     listCol(s("InputDate"), "录入时间", ColumnKind::DateTime), listCol(s("LastDate"), "最后修改时间", ColumnKind::DateTime),
                     listCol(s("IsFp"), "开票状态", ColumnKind::Boolean), listCol(s("FpCode"), "发票号码"), listCol(s("SHMan"), "审核人"),
                     listCol(s("GetPay"), "结算方式"),
                     // The purchase-in list shows the bill quantity as a quantity, the others as an amount.
                     listCol(s("BillQty"), "单据数量", purchaseIn ? ColumnKind::Count : ColumnKind::Money),
                     listCol(s("CKid"), "仓库ID", ColumnKind::Integer)};
    k.lineListColumns = goodsLineList();
    k.lineListColumns << listCol(s("SpQty"), "数量", ColumnKind::Count) << listCol(s("SpPrice"), "单价", ColumnKind::Price)
                      << listCol(s("JK"), "折扣") << listCol(s("JKPrice"), "折后价", ColumnKind::Price)
                      << listCol(s("SpMoney"), "金额", ColumnKind::Money) << listCol(s("SpNote"), "备注");
    // The footer entries are the same caption texts used in the list above, including the kind's
    // own due, settled and open titles.
    k.footerSums = QStringList{u("单据金额"), u("优惠金额"), t.yMoneyTitle, t.getedTitle, t.noPayTitle, u("单据数量")};
}

// Other stock-in and stock-out: the in/out type and the second remark.
void stockLists(BillKind& k, const char* remarkTitle, const char* typeTitle)
{
    // The remark and type titles are passed in, because other stock-in and stock-out caption them
    // differently.
    k.listColumns = {listCol(s("BillCode"), "单据编号"), listCol(s("dDate"), "业务日期", ColumnKind::Date), listCol(k.personColumn, "经手人"),
                     listCol(k.noteColumn, "摘要说明"), listCol(k.remarkColumn, remarkTitle)};
    k.listColumns << auditListColumns();
    k.listColumns << listCol(s("SHMan"), "审核人") << listCol(s("BillMoney"), "单据金额", ColumnKind::Money)
                  << listCol(s("InOutType"), typeTitle) << listCol(s("BillQty"), "单据数量", ColumnKind::Money)
                  << listCol(s("CKid"), "仓库ID", ColumnKind::Integer);
    k.lineListColumns = goodsLineList();
    k.lineListColumns << listCol(s("SpQty"), "数量", ColumnKind::Count) << listCol(s("SpPrice"), "单价", ColumnKind::Price)
                      << listCol(s("SpMoney"), "金额", ColumnKind::Money) << listCol(s("SpNote"), "备注");
    k.footerSums = {u("单据金额"), u("单据数量")};
}

// Each kind here that sets reminders uses a distinct number from 0 to 9; the fee bills set none.
void purchaseIn(BillKind& k)
{
    k.reminders = {u("待审核采购单"), u("待结算采购单"), 2};
    BillTexts& t = k.texts;
    t.titleNew = u("新建采购入库单");
    t.titleEdit = u("编辑采购入库单");
    t.titleView = u("查看采购入库单");
    t.warehouseCaption = u("收货仓库");
    t.partnerCaption = u("供 应  商");
    t.orderCaption = u("订货单号");
    t.noPartner = u("请选择供应商。");
    t.noWarehouse = u("请选择入库的仓库。");
    t.incompleteLines = u("表格中的商品资料填写不完整。如，数量，单价等");
    t.searchWithoutWarehouse = u("请选择货品入库仓。");
    t.pickWithoutWarehouse = u("请选择入库仓。");
    t.listTitle = u("采购入库单管理");
    t.partnerCodeTitle = u("供应商编码");
    t.partnerNameTitle = u("供应商名称");
    t.yMoneyTitle = u("本单应付");
    t.getedTitle = u("已付金额");
    t.noPayTitle = u("未付金额");
    t.noRowEdit = u("当前没有采购入库单记录。");
    t.noRowView = t.noRowDelete = u("当前没有采购进货单记录。");
    t.editAudited = u("已审核单据不能修改，请去审后再修改。");
    t.deleteAsk = u("是否真的要删除当前选中的采购进货单？");
    t.noRowAudit = u("当前没有采购入库单据。");
    t.noRowCancel = u("没有采购入库单据。");
    t.cancelRefused = u("单据去审失败，已发生付款记录，此单据不能去审。");
    t.noRowInvoice = u("没有采购入库单据。");
    // The purchase-in's dialog bill type JH is shared with the purchase return.
    k.price = PriceSource::PurchaseOrCost;
    k.dialogBillType = s("JH");
    k.enterEditsFirstCell = true;
}

// Starts from a copy of the purchase-in texts, so anything not reset here carries over from the
// purchase-in, such as the partner caption, order caption and partner code and name titles.
void purchaseReturn(BillKind& k, const BillTexts& jh)
{
    k.reminders = {u("待审核退货单"), u("待结算退货单"), 3};
    BillTexts& t = k.texts;
    t = jh;
    t.titleNew = u("新建采购退货单");
    t.titleEdit = u("编辑采购退货单");
    t.titleView = u("浏览采购退货单");
    t.warehouseCaption = u("退货仓库 ");
    t.noPartner = u("请选择待退货的供应商名称。");
    t.noWarehouse = u("请选择退货的出货仓库。");
    t.incompleteLines = u("表格中的商品资料填写不完整。");
    t.searchWithoutWarehouse = u("请选择货品退库仓。");
    t.pickWithoutWarehouse = u("请选择退货仓。");
    t.listTitle = u("采购退货单管理");
    t.yMoneyTitle = u("本单应退");
    t.getedTitle = u("已退金额");
    t.noPayTitle = u("未退金额");
    t.noRowEdit = t.noRowView = t.noRowDelete = u("当前没有采购退货单记录。");
    t.editAudited = u("已审核的单据不能修改，请去审后再修改。");
    t.deleteAsk = u("是否真的要删除当前选中的采购退货单？");
    t.noRowAudit = t.noRowCancel = u("当前没有采购退货单据。");
    t.alreadyAudited = u("单据已经处于审核状态，不能执行此操作。");
    t.notAudited = u("单据已经处于未审核状态。不需执行此操作。");
    t.cancelRefused = u("单据去审失败，已有付款记录，不能去审。");
    t.noRowInvoice = u("没有采购退货单据。");
    // Goods go back at their purchase price, however they are entered.
    k.price = PriceSource::Purchase;
    k.dialogBillType = s("JH");
    // Set as for the other kinds that take goods out: sales-out, other stock-out and transfer.
    k.askOutOfStock = true;
}

// Copies the purchase-return texts, which already carry the purchase-in's. Every partner and
// amount title is reset here for customers.
void salesOut(BillKind& k, const BillTexts& th)
{
    k.reminders = {u("待审核销售单"), u("待结算销售单"), 0};
    // The sales-out has two further layouts to choose from in the print window.
    k.form.layouts << u("销售出货单二") << u("销售出货单三");
    k.creditSale = true;
    BillTexts& t = k.texts;
    t = th;
    t.titleNew = u("新建销售出货单");
    t.titleEdit = u("编辑销售出库单");
    t.titleView = u("浏览销售出货单");
    t.warehouseCaption = u("出货仓库 ");
    t.partnerCaption = u("销售客户");
    t.noPartner = u("请选择销售出库客户。");
    t.noWarehouse = u("请选择出库仓库。");
    t.incompleteLines = u("表格中的商品资料填写不完整。如数量，单价等");
    t.searchWithoutWarehouse = u("请选择货品出库仓。");
    t.pickWithoutWarehouse = u("请选择出库仓。");
    // Audit errors for this kind are not flagged as errors and carry the 提示： prefix.
    t.auditErrorIsError = false;
    t.auditErrorPrefix = u("提示：");
    t.listTitle = u("销售出库单管理");
    t.partnerCodeTitle = u("客户编码");
    t.partnerNameTitle = u("客户名称");
    t.yMoneyTitle = u("本单应收");
    t.getedTitle = u("已收金额");
    t.noPayTitle = u("未收金额");
    t.noRowEdit = t.noRowView = t.noRowDelete = u("当前没有销售出货单记录。");
    t.deleteAudited = u("单据已审核不能删除，请去审后再删除。");
    t.deleteAsk = u("是否真的要删除当前选中的销售出货单？");
    t.deleteError = u("单据删除失败。错误信息：");
    t.noRowAudit = t.noRowCancel = u("当前没有销售出货单据。");
    t.alreadyAudited = u("单据已经处于审核状态，不需执行此操作。");
    t.notAudited = u("单据已经处于未审核状态，不需执行此操作。");
    t.cancelRefused = u("单据去审失败，已有收款记录，不能去审。");
    t.noRowInvoice = u("没有销售出库单据。");
    k.price = PriceSource::Sale;
    k.dialogBillType = s("SX");
    k.askOutOfStock = true;
}

// Copies the sales-out texts, so the partner caption, the customer code and name titles, the
// delete error and the cancel refusal carry over unchanged.
void salesReturn(BillKind& k, const BillTexts& sx)
{
    k.reminders = {u("待审核销退单"), u("待结算销退单"), 1};
    BillTexts& t = k.texts;
    t = sx;
    t.titleNew = u("新建销售退货单");
    t.titleEdit = u("编辑销售退货单");
    t.titleView = u("浏览销售退货单");
    t.warehouseCaption = u("退货仓库 ");
    t.orderCaption = u("订单号");
    t.noPartner = u("请选择销退的客户名称。");
    t.noWarehouse = u("请选择退货仓库。");
    t.incompleteLines = u("表格中的商品资料填写不完整。");
    t.searchWithoutWarehouse = u("请选择货品入库仓。");
    t.pickWithoutWarehouse = u("请选择退货仓库。");
    t.auditUnsaved = u("本单据尚未保存，不能执行审核操作。");
    t.takenCode = u("本单据已经保存，请新增另一张单据。");
    t.listTitle = u("销售退货单管理");
    t.yMoneyTitle = u("本单应退");
    t.getedTitle = u("已退金额");
    t.noPayTitle = u("未退金额");
    t.noRowEdit = t.noRowView = t.noRowDelete = u("当前没有销售退货单记录。");
    t.editAudited = u("已审核单据不能修改，请去审后再修改。。。");
    t.deleteAudited = u("已审核的单据不能删除，请去审后再删除。");
    t.deleteAsk = u("是否真的要删除当前选中的销售退货单？");
    t.noRowAudit = t.noRowCancel = u("当前没有销售退货单据。");
    t.alreadyAudited = u("单据已经处于审核状态。不需要执行此操作");
    t.notAudited = u("单据已经处于未审核状态。不需要执行此操作");
    t.noRowInvoice = u("没有销售退货单据。");
    t.emptyCodeWarns = false;
    k.price = PriceSource::Sale;
    k.dialogBillType = s("SX");
    // Goods come back into stock here, so no out-of-stock question is asked. refuseTakenCode pairs
    // with the takenCode message set above.
    k.askOutOfStock = false;
    k.refuseTakenCode = true;
}

void stockIn(BillKind& k)
{
    k.reminders = {u("待审核入库单"), {}, 4};
    BillTexts& t = k.texts;
    t.titleNew = u("新建其它入库单");
    t.titleEdit = u("编辑其它入库单");
    t.titleView = u("浏览其它入库单");
    t.warehouseCaption = u("进货仓库 ");
    t.typeCaption = u("入库类型");
    t.remarkCaption = u("入库说明");
    t.noWarehouse = u("请选择入库仓库。");
    t.noType = u("请选择入库类型。");
    t.incompleteLines = u("表格中的商品资料填写不完整。");
    t.searchWithoutWarehouse = u("请选择货品入库仓。");
    t.pickWithoutWarehouse = u("请选择入库仓。");
    t.auditErrorIsError = false;
    t.auditErrorPrefix = u("提示：");
    t.listTitle = u("其它入库单管理");
    t.noRowEdit = t.noRowView = t.noRowDelete = u("当前没有其它入库单记录。");
    t.deleteAudited = u("单据已审核不能删除，请去审后再删除。");
    t.deleteAsk = u("是否真的要删除当前选中的其它入库单？");
    t.deleteError = u("单据删除失败。错误信息：");
    t.noRowAudit = u("没有其它入库单据。");
    t.noRowCancel = u("当前没有其它入库单据。");
    t.alreadyAudited = u("单据已经处于审核状态，不需执行此操作。");
    t.emptyCodeWarns = false;
    k.price = PriceSource::PurchaseOrCost;
    // Each required column is paired with a message set just above, so those texts must be
    // assigned before this line.
    k.required = {{s("CKid"), t.noWarehouse}, {s("InOutType"), t.noType}};
    // Reads personColumn, noteColumn and remarkColumn, which named already set.
    stockLists(k, "入库说明", "入库类型");
}

void stockOut(BillKind& k)
{
    k.reminders = {u("待审核出库单"), {}, 5};
    BillTexts& t = k.texts;
    t.titleNew = u("新建其它出库单");
    t.titleEdit = u("编辑其它出库单");
    t.titleView = u("浏览商品出库单");
    t.warehouseCaption = u("出货仓库");
    t.typeCaption = u("出库类型");
    t.remarkCaption = u("出库说明");
    t.noWarehouse = u("请选择出库的仓库。");
    t.noType = u("请选择出库类型。");
    t.incompleteLines = u("表格中的商品资料填写不完整。");
    t.searchWithoutWarehouse = u("请选择货品出库仓。");
    t.pickWithoutWarehouse = u("请选择出库仓。");
    t.auditUnsaved = u("本单据尚未保存，不能执行审核操作。");
    t.auditErrorPrefix = u("审核失败。");
    t.listTitle = u("其它出库单管理");
    t.noRowEdit = t.noRowView = t.noRowDelete = u("当前没有其它出库单记录。");
    t.deleteAudited = u("单据已审核不能删除，请去审后再删除。");
    t.deleteAsk = u("是否真的要删除当前选中的商品出库？");
    t.deleteError = u("单据删除失败。错误信息：");
    t.noRowAudit = t.noRowCancel = u("当前没有其它出库单据。");
    t.alreadyAudited = u("单据已经处于审核状态。。。不需要执行此操作。");
    t.notAudited = u("单据已经处于未审核状态。不需执行此操作。。。");
    // Goods leave at their purchase price, however they are entered.
    k.price = PriceSource::Purchase;
    k.askOutOfStock = true;
    k.required = {{s("CKid"), t.noWarehouse}, {s("InOutType"), t.noType}};
    stockLists(k, "出库说明", "出库类型");
}

// dialogBillType is not overridden, so it stays the kind text DB.
void transfer(BillKind& k)
{
    k.reminders = {u("待审核调拨单"), {}, 7};
    BillTexts& t = k.texts;
    t.titleNew = u("新建仓库调拨单");
    t.titleEdit = u("编辑仓库调拨单");
    t.titleView = u("查看仓库调拨单");
    t.warehouseCaption = u("调出仓库");
    t.inWarehouseCaption = u("调入仓库");
    t.noInWarehouse = u("请选择调入的仓库。");
    t.noOutWarehouse = u("请选择调出的仓库。");
    t.sameWarehouse = u("调出与调入仓库相同，不能执行操作，请重新选择。");
    t.incompleteLines = u("表格中的商品资料填写不完整。如数量,单价等");
    t.searchWithoutWarehouse = u("请选择货品出库仓。");
    t.pickWithoutWarehouse = u("请选择调出仓。");
    t.auditErrorIsError = false;
    t.auditErrorPrefix = u("提示：");
    t.listTitle = u("仓库调拨单据管理");
    t.noRowEdit = t.noRowView = u("当前没有仓库调拨单记录。");
    t.noRowDelete = u("当前没有仓库调拨记录。");
    t.editAudited = u("已审核单据不能修改，请去审后再修改。");
    t.deleteAsk = u("是否真的要删除当前选中的仓库调拨？");
    t.noRowAudit = t.noRowCancel = u("当前没有仓库调拨单据。");
    t.notAudited = u("单据已经处于去核状态，不需再执行此操作。");
    t.cancelDone = u("单据去核成功。");
    t.cancelFailed = u("单据去核失败。");
    // Goods move at the issuing warehouse's cost price (or their purchase price).
    k.price = PriceSource::PurchaseOrCost;
    // Replaces the CKid that goods() set; the transfer's warehouse column is the out warehouse.
    k.warehouseColumn = s("OutCK");
    k.enterEditsFirstCell = true;
    k.askOutOfStock = true;
    k.required = {{s("InCK"), t.noInWarehouse}, {s("OutCK"), t.noOutWarehouse}};
    // The person and note columns are written as DBMan and DBNote, the same names passed to named
    // for this kind.
    k.listColumns = {listCol(s("BillCode"), "单据编号"), listCol(s("dDate"), "业务日期", ColumnKind::Date), listCol(s("DBMan"), "经手人"),
                     listCol(s("DBNote"), "摘要说明")};
    k.listColumns << auditListColumns();
    k.listColumns << listCol(s("OutCK"), "调出仓ID", ColumnKind::Integer, false) << listCol(s("InCK"), "调入仓ID", ColumnKind::Integer, false)
                  << listCol(s("SHMan"), "审核人") << listCol(s("InCKName"), "调入仓库") << listCol(s("OutCKName"), "调出仓库")
                  << listCol(s("BillMoney"), "单据金额", ColumnKind::Money) << listCol(s("BillQty"), "单据数量", ColumnKind::Money);
    k.lineListColumns = goodsLineList();
    k.lineListColumns << listCol(s("SpQty"), "数量", ColumnKind::Count) << listCol(s("SpPrice"), "单价", ColumnKind::Price)
                      << listCol(s("SpMoney"), "金额", ColumnKind::Money) << listCol(s("SpNote"), "备注");
}

void stocktake(BillKind& k)
{
    k.reminders = {u("待审核盘点单"), {}, 6};
    BillTexts& t = k.texts;
    t.titleNew = u("新建商品盘点单");
    t.titleEdit = u("编辑商品盘点单");
    t.titleView = u("浏览商品盘点单");
    t.warehouseCaption = u("盘点仓库");
    t.remarkCaption = u("盘点说明");
    t.noWarehouse = u("请选择盘点的仓库。");
    t.incompleteLines = u("表格中的商品资料填写不完整。");
    t.searchWithoutWarehouse = u("请选择货品盘点仓。");
    t.pickWithoutWarehouse = u("请选择待盘点的仓库。");
    t.auditUnsaved = u("本单据尚未保存，不能执行审核操作。");
    t.listTitle = u("商品库存盘点单管理");
    t.noRowEdit = u("当前没有库存盘点单记录。");
    t.noRowView = t.noRowDelete = u("当前没有商品库存盘点单记录。");
    t.deleteAsk = u("是否真的要删除当前选中的商品库存盘点单？");
    t.deleteError = u("单据删除失败。错误信息：");
    t.noRowAudit = t.noRowCancel = u("当前没有商品库存盘点单据。");
    t.emptyCodeWarns = false;
    k.dialogBillType = s("PD");
    k.required = {{s("CKid"), t.noWarehouse}};
    // The stocktake list also names its columns literally, with the same person, note and remark
    // columns given to named.
    k.listColumns = {listCol(s("BillCode"), "单据编号"), listCol(s("dDate"), "业务日期", ColumnKind::Date), listCol(s("PDMan"), "经手人"),
                     listCol(s("PDNote"), "摘要说明"), listCol(s("PDRemark"), "盘点说明")};
    k.listColumns << auditListColumns();
    k.listColumns << listCol(s("SHMan"), "审核人") << listCol(s("CKid"), "仓库ID", ColumnKind::Integer);
    k.lineListColumns = goodsLineList();
    k.lineListColumns << listCol(s("SpPDQty"), "实际数量", ColumnKind::Count) << listCol(s("SpSysQty"), "库存数量", ColumnKind::Count)
                      << listCol(s("SpQty"), "损溢数量", ColumnKind::Count) << listCol(s("SpNote"), "备注");
}

// With sales true this builds the customer receipt (SXSK); with false it builds the supplier
// payment (JHFK). Every caption, column and posting is chosen from that flag.
void receipt(BillKind& k, bool sales)
{
    k.reminders = {sales ? u("待审核收款单") : u("待审核付款单"), {}, sales ? 8 : 9};
    k.partnerSide = sales ? PartnerSide::Customer : PartnerSide::Supplier;
    BillTexts& t = k.texts;
    t.titleNew = sales ? u("新建收款单") : u("新建采购付款单");
    t.titleEdit = sales ? u("编辑收款单") : u("编辑采购付款单");
    t.titleView = sales ? u("浏览收款单") : u("查看采购付款单");
    t.partnerCaption = sales ? u("客户名称") : u("供 应  商");
    t.netCaption = sales ? u("本次收款") : u("付款金额");
    t.noBank = sales ? u("请选择收入帐户。") : u("请选择付款帐户。");
    t.noPartner = sales ? u("请选择待收款的客户名称。") : u("请选择待付款的供应商名称。");
    t.noAdvance = sales ? u("客户预收款余额不足结算本次单据，请取消使用预收款结算。") : u("预付款余额不足结算本次单据，请取消使用预付款结算。");
    t.listTitle = sales ? u("销售收款单据管理") : u("采购付款单据管理");
    t.pickWithoutWarehouse = sales ? u("请选择待收款的客户名称。") : u("请选择待付款的供应商。");
    // The document's amounts are shown from the document itself; only the amount settled
    // now and the remark are typed.
    const char* due = sales ? "本单应收" : "本单应付";
    const char* done = sales ? "已收金额" : "已付金额";
    const char* open = sales ? "未收金额" : "未付金额";
    const char* now = sales ? "本次收款" : "本次付款";
    // Replaces the grid money() set, with BusBillCode now read-only. entryTitle in BillForms takes
    // the GetedMoney, NoPay and ThisGet titles from this grid for the printed captions.
    k.entryColumns = {col("BusBillCode", "业务单号", 150, false), col("BillType", "单据类型", 90, false),
                      col("BillMoney", "单据金额", 80, false, CellFormat::Money), col("NotGetMoney", "优惠金额", 70, false, CellFormat::Money),
                      col("YMoney", due, 80, false, CellFormat::Money), col("GetedMoney", done, 80, false, CellFormat::Money),
                      col("NoPay", open, 80, false, CellFormat::Money), col("ThisGet", now, 90, true, CellFormat::Money),
                      col("GetNote", "备注说明", 140, true)};
    k.listColumns = {listCol(s("BillCode"), "单据编号"), listCol(s("dDate"), "业务日期", ColumnKind::Date), listCol(k.personColumn, "经手人"),
                     listCol(s("UnitCode"), sales ? "客户编码" : "往来单位简码"), listCol(s("TheUnit"), sales ? "客户名称" : "往来单位名称"),
                     listCol(k.noteColumn, "摘要说明"), listCol(s("GetedMoney"), sales ? "收款金额" : "付款金额", ColumnKind::Money),
                     listCol(sales ? s("SKMoney") : s("FKMoney"), "", ColumnKind::Money, false), listCol(s("OperMan"), "操作员"),
                     listCol(s("IsSH"), "审核状态", ColumnKind::Boolean), listCol(s("InputDate"), "录入时间", ColumnKind::DateTime),
                     listCol(s("LastDate"), "最后修改时间", ColumnKind::DateTime), listCol(s("BankCode"), "卡号"),
                     listCol(s("BankID"), "", ColumnKind::Integer, false), listCol(s("BankName"), "银行名称"), listCol(s("SHMan"), "审核人")};
    // Only the payment list gets the advance-settlement column.
    if (!sales) k.listColumns << listCol(s("IFYF"), "预付款结算", ColumnKind::Boolean);
    k.lineListColumns = {listCol(s("SH"), "序号", ColumnKind::Integer), listCol(s("BusBillCode"), "业务单据号"), listCol(s("BillType"), "单据类型"),
                         listCol(s("BillMoney"), "单据金额", ColumnKind::Money), listCol(s("NotGetMoney"), "优惠金额", ColumnKind::Money),
                         listCol(s("YMoney"), due, ColumnKind::Money), listCol(s("GetedMoney"), done, ColumnKind::Money),
                         listCol(s("NoPay"), open, ColumnKind::Money), listCol(s("ThisGet"), now, ColumnKind::Money),
                         listCol(s("GetNote"), "备注")};
    k.footerSums = {sales ? u("收款金额") : u("付款金额")};
    t.noRowEdit = t.noRowView = t.noRowDelete = sales ? u("当前没有收款单记录。") : u("当前没有付款单记录。");
    t.noRowAudit = t.noRowCancel = sales ? u("当前没有收款单据。") : u("当前没有付款单据。");
    t.deleteAsk = sales ? u("是否真的要删除当前选中的收款单？") : u("是否真的要删除当前选中的付款单？");
    t.deleteError = sales ? u("删除失败。错误信息：") : u("单据删除失败。错误信息：");
    t.deleteAudited = u("已审核的单据不能删除，请作去审处理后再删除。");
    t.alreadyAudited = u("单据已经处于审核状态，不需执行此操作。");
    t.notAudited = sales ? u("单据已经处于未审核状态，不需执行此操作。") : u("单据已经处于去审状态，不需执行此操作。");
    t.auditDone = u("单据审核已成功。");
    t.cancelDone = u("单据去审已成功。");
    t.auditErrorPrefix = sales ? QString() : u("提示：");
    t.auditErrorIsError = sales;
    // Checked columns: the account first, then the partner.
    k.required = {{s("BankID"), t.noBank}, {s("UnitCode"), t.noPartner}};
    const char* flag = sales ? "IFYS" : "IFYF";
    // These name the same flag and balance column the advance posting below uses.
    k.advanceFlagColumn = s(flag);
    k.advanceBalanceColumn = sales ? s("YsMoney") : s("YfMoney");
    // A receipt brings money into the account, a payment takes it out; either may be
    // taken from the partner's advance balance instead.
    k.balances = {bank("GetedMoney", sales ? +1 : -1, flag, false), advance(sales ? "YsMoney" : "YfMoney", flag)};
    k.bankLabel = sales ? u("销售收入") : u("采购支出");
    k.bankNoteColumn = k.noteColumn;
    // Outgoing documents add, returns subtract and opening balances add. Both opening balances
    // share ZlInitMoney and are told apart by BillType 1 for receivable and 2 for payable.
    if (sales)
        k.balances << settles("销售出货单", "SXCH", +1) << settles("销售退货单", "SXTH", -1) << settles("期初应收款", "ZlInitMoney", +1, "BillType = 1");
    else
        k.balances << settles("采购入库单", "CKJH", +1) << settles("采购退货单", "CKTH", -1) << settles("期初应付款", "ZlInitMoney", +1, "BillType = 2");
}

void feeBill(BillKind& k, bool income)
{
    BillTexts& t = k.texts;
    t.titleNew = income ? u("新建收入单据") : u("新建支出单据");
    t.titleEdit = income ? u("编辑收入单据") : u("编辑支出单据");
    t.titleView = income ? u("浏览收入单") : u("浏览支出单");
    t.noBank = income ? u("请选择收入帐户。") : u("请选择支出帐户。");
    t.listTitle = income ? u("日常收入管理") : u("日常支出管理");
    t.remarkCaption = income ? u("收入说明") : u("支出说明");
    t.noRowEdit = t.noRowView = t.noRowDelete = t.noRowCancel = income ? u("当前没有收入单据记录。") : u("当前没有支出单据记录。");
    t.noRowAudit = income ? u("没有收入单据记录。") : u("没有支出单据记录。");
    t.editAudited = income ? u("已审核的单据不能修改，请作去审处理后再修改。") : u("本单据已审核，修改失败，请作去审处理后再修改。");
    t.deleteAudited = income ? u("单据已审核不能删除，请作去审处理后再删除。") : u("本单据已审核不能删除，请作去审处理后再删除。");
    t.deleteAsk = income ? u("是否真的要删除当前选中的收入单据？") : u("是否真的要删除当前选中的支出单据？");
    t.deleteError = u("单据删除失败。错误信息：");
    t.alreadyAudited = u("此单据已经处于审核状态，不需执行此操作。");
    t.notAudited = u("此单据已经处于未审核状态，不需执行此操作。");
    t.auditErrorPrefix = income ? u("审核失败。") : u("单据审核失败。");
    t.auditErrorIsError = true;
    // The fee name is read-only here, replacing the editable column money() set. entryTitle reads
    // FeeMoney's title from this grid for the printed amount caption.
    k.entryColumns = {col("FeeName", "费用项目(名称)", 140, false), col("FeeMoney", income ? "收入金额" : "支出金额", 90, true, CellFormat::Money),
                      col("FeeNote", "备注", 160, true)};
    k.listColumns = {listCol(s("BillCode"), "单据编号"), listCol(s("dDate"), "业务日期", ColumnKind::Date), listCol(k.personColumn, "经手人"),
                     listCol(s("BillMoney"), "单据金额", ColumnKind::Money), listCol(k.noteColumn, "摘要说明"),
                     listCol(k.remarkColumn, income ? "收入说明" : "支出说明"), listCol(s("IsSH"), "审核状态", ColumnKind::Boolean),
                     listCol(s("IsPrint"), "", ColumnKind::Boolean, false), listCol(s("OperMan"), "操作员"),
                     listCol(s("InputDate"), income ? "入录时间" : "录入时间", ColumnKind::DateTime),
                     listCol(s("LastDate"), "最后修改时间", ColumnKind::DateTime), listCol(s("BankID"), "", ColumnKind::Integer, false),
                     listCol(s("BankCode"), "卡号"), listCol(s("BankName"), "银行名称"), listCol(s("SHMan"), "审核人")};
    k.lineListColumns = {listCol(s("SH"), "序号", ColumnKind::Integer), listCol(s("FeeName"), "费用项目"),
                         listCol(s("FeeMoney"), "金额", ColumnKind::Money), listCol(s("FeeNote"), "备注")};
    k.footerSums = {u("单据金额")};
    t.pickWithoutWarehouse.clear();
    t.blankTotal = u("本次发生的单据金额不能为空。");
    t.zeroTotal = income ? u("本次发生的单据金额为0,请正确填好本次金额。") : u("本次发生的单据金额为0,请正确填好金额。");
    k.required = {{s("BankID"), t.noBank}};
    // Income adds BillMoney to the account and expense subtracts it. No flag is given, so there is
    // no advance alternative.
    k.balances = {bank("BillMoney", income ? +1 : -1)};
    k.bankLabel = income ? u("日常收入") : u("日常支出");
    // Fee bills take the account note from their remark column, whereas receipts use their note
    // column.
    k.bankNoteColumn = k.remarkColumn;
}

// Order matters: later steps index k[0], k[1] and k[2] as purchase-in, purchase return and
// sales-out, and the order kinds go last.
QList<BillKind> buildKinds()
{
    // Builds the search fields of a trade kind; the side only switches the partner captions.
    const auto partnerFields = [](const char* person, const char* note, PartnerSide side) {
        const bool supplier = side == PartnerSide::Supplier;
        return fields({{"单据编号", "BillCode"},
                       {"经手人", person},
                       {supplier ? "供应商简码" : "客户简码", "UnitCode"},
                       {supplier ? "供应商名称" : "客户名称", "TheUnit"},
                       {"订单号", "DBillCode"},
                       {"摘要说明", note},
                       {"发票号码", "FPCode"},
                       {"结算方式", "GetPay"},
                       {"审核人", "SHMan"},
                       {"操作员", "OperMan"}});
    };
    QList<BillKind> k;
    // Each trade kind is appended and then configured through k.last(). The text setters take the
    // previous kind's texts, so the copies chain from purchase-in to return to sales-out to sales
    // return.
    k << trade("CKJH", "JH.", "JH", "采购入库单", "mmCKJH", btCKJH, "采购进货", "JhMan", "JhNote", kIn, "JHFK_2", PartnerSide::Supplier, partnerFields("JhMan", "JHNote", PartnerSide::Supplier));
    purchaseIn(k.last());
    k << trade("CKTH", "TH.", "TH", "采购退货单", "mmCKTH", btCKTH, "采购退货", "ThMan", "ThNote", kReturn, "JHFK_2", PartnerSide::Supplier, partnerFields("ThMan", "THNote", PartnerSide::Supplier));
    purchaseReturn(k.last(), k[0].texts);
    k << trade("SXCH", "SX.", "SX", "销售出库单", "mmSXCH", btSXCH, "销售出货", "SXMan", "SXNote", kOut, "SXSK_2", PartnerSide::Customer, partnerFields("SxMan", "SXNote", PartnerSide::Customer));
    salesOut(k.last(), k[1].texts);
    k << trade("SXTH", "ST.", "ST", "销售退货单", "mmSXTH", btSXTH, "销售退货", "SXMan", "SXNote", kBack, "SXSK_2", PartnerSide::Customer, partnerFields("SxMan", "SXNote", PartnerSide::Customer));
    salesReturn(k.last(), k[2].texts);
    // Runs after all four trade kinds have their texts, because required and the list titles read
    // them; kinds appended later are not touched.
    for (BillKind& t : k) {
        t.required = {{s("UnitCode"), t.texts.noPartner}, {s("CKid"), t.texts.noWarehouse}};
        tradeLists(t);
    }
    k << goods("SPRK", "RK.", "RK", "其它入库单", BillFamily::Stock, "mmRKDJ", btSPRK, "商品入库", "RKMan", "RKNote", "RKRemark", {kIn},
               fields({{"单据编号", "BillCode"}, {"经手人", "RKMan"}, {"入库类型", "InOutType"}}));
    stockIn(k.last());
    k << goods("SPCK", "CK.", "CK", "其它出库单", BillFamily::Stock, "mmCKDJ", btSPCK, "商品出库", "CKMan", "CKNote", "CKRemark", {kOut},
               fields({{"单据编号", "BillCode"}, {"经手人", "CKMan"}, {"出库类型", "InOutType"}}));
    stockOut(k.last());
    // The receiving side carries the value into its cost basis; the issuing side is a plain outflow.
    k << goods("CKDB", "DB.", "DB", "仓库调拨单", BillFamily::Transfer, "mmCKDB", btCKDB, "调拨单", "DBMan", "DBNote", "",
               {{s("InCK"), +1, +1, +1}, {s("OutCK"), -1, 0, 0}}, fields({{"单据编号", "BillCode"}, {"经手人", "DBMan"}}));
    transfer(k.last());
    k << goods("KCPD", "PD.", "PD", "商品库存盘点单", BillFamily::Stocktake, "mmKCPD", btKCPD, "库存盘点", "PDMan", "PDNote", "PDRemark", {kBack},
               fields({{"单据编号", "BillCode"}, {"经手人", "PDMan"}}));
    stocktake(k.last());
    const auto settleFields = [](const char* person) {
        return fields({{"单据编号", "BillCode"}, {"经手人", person}, {"往来单位名称", "TheUnit"}, {"往来单位简码", "UnitCode"}});
    };
    k << money("SXSK", "SK.", "SK", "销售收款单", BillFamily::Settle, "mmSXSK", btSXSK, "收款单", "SKMan", "SKNote", "", settleFields("SKMan"));
    receipt(k.last(), true);
    k << money("JHFK", "FK.", "FK", "采购付款单", BillFamily::Settle, "mmCKFK", btCKFK, "付款单", "FKMan", "FKNote", "", settleFields("FKMan"));
    receipt(k.last(), false);
    k << money("SRDJ", "SR.", "SR", "日常收入单", BillFamily::Fee, "mmSRDJ", btSRDJ, "收入单", "SRMan", "SRNote", "SRRemark",
               fields({{"单据编号", "BillCode"}, {"经手人", "SRMan"}}));
    feeBill(k.last(), true);
    k << money("ZCDJ", "ZC.", "ZC", "日常支出单", BillFamily::Fee, "mmZCDJ", btZCDJ, "支出单", "ZCMan", "ZCNote", "ZCRemark",
               fields({{"单据编号", "BillCode"}, {"经手人", "ZCMan"}}));
    feeBill(k.last(), false);
    // The orders last: a sales-out is made from a sales order, a purchase-in from a purchase order.
    k << salesOrderKind(k[2]) << purchaseOrderKind(k[0]);
    // salesOrderKind is appended first, so it sits at size - 2 and the purchase order is last. The
    // sales-out (k[2]) and purchase-in (k[0]) record those codes.
    k[2].orderKind = k[k.size() - 2].code;
    k[0].orderKind = k.last().code;
    // Runs last, once every kind, including the orders, has its columns and postings, since
    // completeForm reads them.
    for (BillKind& each : k) completeForm(each);
    return k;
}

} // namespace

// The header columns the user fills: the five named columns in fixed order, skipping any that are
// empty, then the inputColumns. Example: the purchase-in gives JhMan, JhNote, UnitCode, TheUnit,
// then dDate, UnitAddr and the rest.
QStringList BillKind::enteredColumns() const
{
    QStringList out;
    for (const QString* c : {&personColumn, &noteColumn, &remarkColumn, &partnerColumn, &partnerNameColumn})
        if (!c->isEmpty()) out << *c;
    return out + inputColumns;
}

// Returns the 1-based position of the column in the entry grid, or 0 when it is absent. Example:
// in a trade grid SpCode is 1 and SpQty is 6.
int BillKind::entryIndex(const QString& column) const
{
    for (qsizetype i = 0; i < entryColumns.size(); ++i)
        if (entryColumns[i].column == column) return int(i) + 1;
    return 0;
}

// Built on the first call. C++ initialises a function-local static once, even with concurrent
// callers, and retries on the next call if buildKinds throws.
const QList<BillKind>& billKinds()
{
    static const QList<BillKind> kinds = buildKinds();
    return kinds;
}

// Matches code or kind text, ignoring case and surrounding spaces; the first kind in table order
// wins, and no match throws std::invalid_argument. Example: " sx " matches the sales-out by its
// kind text SX.
const BillKind& billKind(const QString& codeOrKindText)
{
    const QString key = codeOrKindText.trimmed();
    for (const BillKind& k : billKinds())
        if (k.code.compare(key, Qt::CaseInsensitive) == 0 || k.kindText.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    throw std::invalid_argument("unknown bill kind: " + key.toStdString());
}

// Returns the first kind with that report type, searching the order kinds too; throws when none
// has it.
const BillKind& billKind(TBillType report)
{
    for (const BillKind& k : billKinds())
        if (k.report == report) return k;
    throw std::invalid_argument("no bill kind for form " + reports::billTypeName(report).toStdString());
}

// Searches bill kinds first, then record kinds, and matches either window class name exactly and
// case-sensitively.
const BillKind& kindOfClass(const QString& className)
{
    for (const QList<BillKind>* kinds : {&billKinds(), &recordKinds()})
        for (const BillKind& k : *kinds)
            if (k.listClass == className || k.entryClass == className) return k;
    throw std::invalid_argument("no bill kind for window " + className.toStdString());
}

// A recordType of 0 means no filter; otherwise rows are limited by BillType, e.g. 1 gives
// "BillType = 1".
QString BillKind::rowFilter() const
{
    return recordType == 0 ? QString() : QStringLiteral("BillType = %1").arg(recordType);
}

// Trims the number and compares its start with each prefix, ignoring case; the first kind in table
// order wins, and null is returned when none matches. Prefixes include the dot, so "jh.0001" finds
// the purchase-in.
const BillKind* kindOfNumber(const QString& billCode)
{
    for (const BillKind& k : billKinds())
        if (billCode.trimmed().startsWith(k.prefix, Qt::CaseInsensitive)) return &k;
    return nullptr;
}

} // namespace kv::bills
