#pragma once
#include "bills/BillTexts.h"
#include "grid/GridColumn.h"
#include "reports/BillType.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::bills {

// The shapes bills come in; the save, load, audit and list code reads what differs
// between them from BillKind, never from the family itself.
enum class BillFamily {
    Trade,      // CKJH CKTH SXCH SXTH: partner, settlement, discounted lines
    Stock,      // SPRK SPCK: in/out type, plain priced lines
    Stocktake,  // KCPD: counted and book quantities, no amounts
    Transfer,   // CKDB: two warehouses
    Settle,     // SXSK JHFK: lines name the trade bills they settle
    Fee,        // SRDJ ZCDJ: lines are fee items
};

// How one audited bill moves the stock row of one warehouse: each sign is +1, -1 or 0
// and applies to the line quantity (SpCount, SpCosQty) or the line amount (SpMoney).
// Cancelling applies the opposite signs.
struct StockPosting {
    QString warehouseColumn; // the header column naming the warehouse: CKid, InCK, OutCK
    int count = 0;           // SpCount  ± q
    int money = 0;           // SpMoney  ± m
    int cosQty = 0;          // SpCosQty ± q
};

// How one audited money bill moves a balance kept in another table: the column `column`
// of the row of `table` whose `keyColumn` equals the bill's `keySource` grows by sign × the
// bill's `amount`. A header posting reads keySource and amount from the header (the bank
// account's BankMoney by the bill total); a line posting from each line whose
// `lineTypeColumn` holds `lineType` (the settled document's GetedMoney by the line's
// amount). `flagColumn`, when set, is a header flag the posting needs to be `flag` (the
// receipt settled from the advance balance posts to the partner, otherwise to the bank).
// Cancelling applies the opposite sign.
struct BalancePosting {
    enum class Scope { Header, Line };
    Scope scope = Scope::Header;
    QString table;
    QString column;
    QString keyColumn;
    QString keySource;
    QString amount;
    int sign = +1;
    QString flagColumn;
    bool flag = true;
    QString lineTypeColumn;
    QString lineType;
    // The balance may not end below zero through this posting (the advance balances).
    bool floorZero = false;
    // Line postings settle documents: a further condition on the document's row (the
    // opening receivable or payable by its BillType), the amount it can be settled up to,
    // (an expression on the document's row `d`) and the columns saying whether it is
    // audited and whose it is.
    QString keyFilter;
    QString dueExpr;
    QString auditColumn;
    QString ownerColumn;
};

// How a line's own columns follow from each other.
enum class LineRule {
    Discounted, // JKPrice = SpPrice × JK (price format); SpMoney = SpQty × JKPrice as written (money format)
    Priced,     // SpMoney = SpQty × SpPrice (price format)
    Difference, // SpQty = SpPDQty − SpSysQty (count format)
    Entered,    // nothing derived: every amount is typed
};

// Where the price of a line filled from goods comes from. The same rule serves every way
// a line gets its goods: the goods dialog, a keyword, a scanned barcode, a record of the
// command line or of an import.
enum class PriceSource {
    None,            // the kind keeps no price
    PurchaseOrCost,  // the cost price in the bill's warehouse with IfCosPrice, otherwise SpPrice
    Purchase,        // SpPrice
    Sale,            // SpOutPrice
};

// How a grid cell shows its number.
enum class CellFormat { Text, Plain, Price, Count, Money };

// One column of the entry grid after the line number: the line column it edits, its title,
// width, whether the operator types into it and how it is shown.
struct EntryColumn {
    QString column;
    QString title;
    int width = 80;
    bool editable = false;
    CellFormat format = CellFormat::Text;
    bool numeric() const { return format != CellFormat::Text; }
};

// A header column the bill cannot be saved without, with the warning that names it.
struct RequiredColumn {
    QString column;
    QString message;
};

// One searchable column of a bill list (TFieldObj): its column and its title.
struct TFieldObj {
    QString column;
    QString caption;
};

// Whose account a kind's partner is on: a customer's (receivable) or a supplier's (payable).
enum class PartnerSide { None, Customer, Supplier };

// How a bill kind prints: the layouts it may print through (template files without folder
// or extension, the default first), the query of its lines ("从表": parameter :sCode, the
// Chinese aliases naming the fields) and the Chinese names of its header columns ("主表"),
// so that a template may write [主表.单据编号] as well as [主表.BillCode].
struct BillForm {
    QStringList layouts;
    QString lineQuery;
    QHash<QString, QString> captions;
    // The line field ("系统库存") also printed in the goods' own units ("箱/包/瓶"), which the
    // units form shows in a set with units; empty when none.
    QString unitsCount;
};

// A kind's counters in the reminders panel "系统提醒": bills waiting for audit and, for trade
// bills, waiting for settlement; place orders the kinds in the panel (none when negative).
struct KindReminders {
    QString audit;       // "待审核销售单"
    QString settlement;  // "待结算销售单"; empty when the kind has no such counter
    int place = -1;
};

// Everything that tells one bill kind from another, as data.
struct BillKind {
    QString code;            // the kind and its header table: "CKJH"
    QString lineTable;       // "CKJH_2"
    QString prefix;          // bill-number prefix for GetBillCode: "JH."
    QString kindText;        // two-letter kind of the entry windows: "JH"
    QString name;            // "采购入库单"
    BillFamily family = BillFamily::Trade;
    QString menuItem;        // the main-menu item whose rights guard the list and the entry window
    QString listClass;       // the window class of the list the menu item opens: "TfrmCKJH"
    QString entryClass;      // the window class that enters and shows one bill: "TfrmCKJHBill"
    TBillType report = btCKJH; // the printed form's identity
    BillForm form;           // how it prints
    BillTexts texts;         // captions and messages of the windows, word for word
    KindReminders reminders;

    QString personColumn;    // handling employee: JhMan
    QString noteColumn;      // summary: JhNote
    QString remarkColumn;    // second remark (RKRemark, PDRemark, SRRemark); empty when none
    QString partnerColumn;   // UnitCode; empty when the bill names no partner
    QString partnerNameColumn; // TheUnit
    PartnerSide partnerSide = PartnerSide::None;

    // Header columns the entry window fills, besides the person, note, remark and partner
    // columns above (warehouse, order number, invoice, bank ...).
    QStringList inputColumns;
    // Header columns that hold the sum of the lines' amounts and quantities; empty when
    // the kind keeps none.
    QString totalMoneyColumn;
    QString totalQtyColumn;
    // Line columns the window fills, besides BillCode and SH.
    QStringList lineColumns;
    QString lineMoneyColumn; // the amount summed into totalMoneyColumn
    QString lineQtyColumn;   // the quantity posted to stock and summed into totalQtyColumn

    // ---- entry ----
    QList<EntryColumn> entryColumns; // grid columns 1, 2, ... (column 0 is the line number)
    LineRule lineRule = LineRule::Entered;
    PriceSource price = PriceSource::None;
    bool discounted = false;         // lines carry a discount (JK) proposed from the partner
    // The header column of the warehouse lines are filled from and checked against
    // (CKid; the issuing OutCK of a transfer); empty for the money bills.
    QString warehouseColumn;
    // Header columns checked after the bill number and the handler, in this order.
    QList<RequiredColumn> required;
    // A line is stored when these hold something; a stored line must hold completeColumns.
    QStringList storedWhen;
    QStringList completeColumns;
    bool askOutOfStock = false;      // with NoOutStock, lines above the stock are asked about
    // A sale on credit: held to the customer's credit limit and terms, and its prices to the cost.
    bool creditSale = false;
    // Settled from the partner's advance balance when this header flag is set (IFYS,
    // IFYF): the total may not exceed the partner's balanceColumn (YsMoney, YfMoney).
    QString advanceFlagColumn;
    QString advanceBalanceColumn;
    bool refuseTakenCode = false;    // a new bill whose shown number is taken cannot be saved
    QString dialogBillType;          // what the goods dialog shows prices for: "JH", "SX", ...
    // Where Enter goes in the grid: from a column to the next; to "" is column 1 of the next line.
    QList<std::pair<QString, QString>> enterPath;
    // Enter in the last header field opens the editor of the first line's first cell
    // (otherwise it only moves there).
    bool enterEditsFirstCell = false;
    // The line column typed next after goods are picked: the quantity, or the counted
    // quantity of a stocktaking; empty for the money bills.
    QString countColumn;

    // ---- posting ----
    // Stock rows an audit moves; empty for the money bills.
    QList<StockPosting> postings;
    // Balances an audit moves; empty for the goods bills.
    QList<BalancePosting> balances;
    // The BillType of this kind's rows in a table several kinds share; 0 for a table of its own.
    int recordType = 0;
    // What the bank ledger shows for a bill that moves an account: its kind ("日常收入") and
    // the header column of its note.
    QString bankLabel;
    QString bankNoteColumn;
    // Trade bills carry their own settlement (BillMoney, NotGetMoney, GetedMoney) and
    // cannot be un-audited once a line of this table names them.
    bool settled = false;
    QString settleLineTable; // JHFK_2 or SXSK_2
    // An order (XSDD, CGDD): audited to confirm it, it posts nothing; its lines count what
    // the bills made from it delivered (SpOutQty), and it can be closed by hand (IsClose).
    bool order = false;
    // The order kind a bill of this kind is made from (XSDD for a sales-out); empty when none.
    QString orderKind;

    // ---- list ----
    // The list's searchable columns, in the order the field list offers them.
    QList<TFieldObj> searchFields;
    // The list's header grid and line grid, in order, and the titles its footer sums.
    QList<grid::Column> listColumns;
    QList<grid::Column> lineListColumns;
    QStringList footerSums;

    bool postsStock() const { return !postings.isEmpty(); }
    // The condition that picks this kind's rows from a shared table ("BillType = 1"); empty otherwise.
    QString rowFilter() const;
    bool isGoods() const { return family != BillFamily::Settle && family != BillFamily::Fee; }
    // Every header column the entry window writes (person, note, remark, partner, inputs).
    QStringList enteredColumns() const;
    // The entry-grid index (1, 2, ...) of a line column; 0 when the grid has no such column.
    int entryIndex(const QString& column) const;
};

// The bill kinds, goods bills first, the orders last.
const QList<BillKind>& billKinds();
// The kind by its code ("CKJH") or two-letter text ("JH"), ignoring case; throws
// std::invalid_argument for anything else, so no other name can reach SQL text.
const BillKind& billKind(const QString& codeOrKindText);
// The records kept beside the bills, in the same shape: advance receipts and payments
// (YSYFMoney, "RS" and "RF") and opening receivables and payables (ZlInitMoney, "YS" and
// "YF"). They have dialogs of their own, not the bill engine's entry window.
const QList<BillKind>& recordKinds();
// The record kind by its two-letter text, or by its table and BillType; nullptr when none.
const BillKind* recordKind(const QString& kindText);
const BillKind& recordKind(const QString& table, int billType);
// The bills and then the records: every kind whose audit moves a balance.
QList<const BillKind*> postingKinds();
// The kind of a printed bill form (btCKJH ... btCKDB); throws std::invalid_argument for a list form.
const BillKind& billKind(TBillType report);
// The bill or record kind whose list or entry window is the class ("TfrmCKJH",
// "TfrmCKJHBill", "TfrmYsMoney"); throws std::invalid_argument for any other class.
const BillKind& kindOfClass(const QString& className);
// The kind whose number prefix a bill number carries ("JH.20261213-00001"); nullptr when none.
const BillKind* kindOfNumber(const QString& billCode);

} // namespace kv::bills
