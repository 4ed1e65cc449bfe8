#pragma once
#include "bills/Bill.h"
#include "bills/BillKind.h"
#include "bills/LinePrices.h"
#include "common/RuleResult.h"
#include "db/Database.h"
#include "db/Row.h"
#include "masterdata/GoodsUnits.h"

#include <QHash>
#include <QPair>
#include <QList>
#include <QVariantMap>

namespace kv { class Tdm; }

namespace kv::bills {

// One line of a bill being entered: its line number and its cells as typed or shown, by
// line column.
struct DraftLine {
    int SH = 0;
    QHash<QString, QString> cells;

    QString text(const QString& column) const { return cells.value(column).trimmed(); }
    bool has(const QString& column) const { return !text(column).isEmpty(); }
};

// The partner a bill names, as its record holds it when chosen.
struct DraftPartner {
    QString code, name, address, phone, contact;
    Currency discount = Currency::fromInt(1); // CusPrice: the discount proposed for new lines
    Currency receivable, payable;             // YsMoney, YfMoney: the advance balances
};

// A bill being entered, whoever enters it: the entry window shows it, the command line
// and imports fill it from records. It owns the header and the lines, fills lines from
// goods by one rule, works out what follows from what is typed, and checks the whole
// before it is saved; it shows nothing and writes nothing.
class BillDraft {
public:
    // lineCount: the lines the bill may hold (the entry grid's fifty); 0: as many as filled.
    // (Not named "slots": Qt defines that word away.)
    BillDraft(Tdm& tdm, const BillKind& kind, int lineCount = 0);

    const BillKind& kind() const { return *m_kind; }
    Tdm& tdm() const { return *m_tdm; }

    // ---- header ----
    // A new bill: the next number, today, the default handler and warehouse, nothing else.
    void newBill();
    // A stored bill, with its numbers in the display formats (unless a format would change
    // them) and its lines numbered as stored; further lines are numbered after the last.
    void load(const StoredBill& stored);
    bool isNew() const { return m_new; }
    QString billCode() const { return m_billCode; }
    void setBillCode(const QString& code) { m_billCode = code.trimmed(); }

    QVariant header(const QString& column) const { return m_header.value(column); }
    QString headerText(const QString& column) const { return m_header.value(column).toString().trimmed(); }
    void setHeader(const QString& column, const QVariant& value) { m_header.insert(column, value); }
    // The ID of a warehouse column (CKid, InCK, OutCK); 0 when none is chosen.
    int warehouseOf(const QString& column) const;
    // The warehouse lines are filled from and checked against.
    int warehouse() const { return m_kind->warehouseColumn.isEmpty() ? 0 : warehouseOf(m_kind->warehouseColumn); }
    // Chooses a warehouse by ID: its column and, for a transfer, its name column.
    void setWarehouse(const QString& column, int id, const QString& name = {});

    // Chooses the partner by code: its name, address, phone and contact go into the header,
    // its discount becomes the discount of lines filled afterwards. False when there is none.
    bool setPartner(const QString& code);
    const DraftPartner& partner() const { return m_partner; }
    // The partner of a receipt or payment, whose lines name that partner's documents:
    // another partner (or none, when the dialog was cancelled) clears the lines, after
    // asking when some line names a document. Refused when the code names no partner.
    RuleResult changePartner(const QString& code, const Answers& answers = {});
    static QString partnerChangeKey() { return QStringLiteral("partnerChange"); }

    // ---- lines ----
    int lineCount() const { return int(m_lines.size()); }
    const DraftLine& line(int index) const { return m_lines[index]; }
    QString cell(int index, const QString& column) const { return m_lines.value(index).text(column); }
    // Sets a cell as typed and works out what follows from it on that line.
    void setCell(int index, const QString& column, const QString& text);
    // One more line at the end, numbered after the last.
    void addLine();
    // Empties every line and numbers them from `first`.
    void clearLines(int first = 1);
    // Removes a line; the lines below move up with their numbers, one empty line is
    // added at the end numbered after the last.
    void removeLine(int index);
    // The first line without goods; with unlimited slots a new line is added. -1 when full.
    int firstEmptyLine();
    // The line that holds the goods code in its base unit, except `except`; -1 when none.
    int lineWithCode(const QString& code, int except = -1) const;

    // Fills goods chosen in the goods dialog (several at once): one goods into `index`,
    // several into the first empty lines. Goods already on another line refuse the whole
    // choice; when the lines run out the goods that fit stay and the rest is refused.
    RuleResult fillGoods(int index, const QList<db::Row>& goods);
    // Goods entered in one of their units (empty or the base unit's name: as fillGoods):
    // refused for a unit the goods do not have or goods already on another line in it.
    RuleResult fillGoodsInUnit(int index, const db::Row& goods, const QString& unitName);
    // Reads the prices of goods about to be filled (each in a unit name; empty: its own)
    // for the partner chosen, in one statement: the lines of a bill entered whole take them
    // from there as they are filled.
    void readPricesAhead(const QList<QPair<db::Row, QString>>& goodsAndUnits);
    // A scanned barcode's goods in a unit (empty: the base unit): a line that holds them in
    // that unit counts one more, otherwise they fill the first empty line in that unit at
    // its price. A pack and a piece of one goods are two lines.
    RuleResult scanGoods(const db::Row& goods, const QString& unitName = {});
    // A barcode of a goods or of one of its units, scanned.
    RuleResult scanBarcode(const QString& barcode);

    // ---- units ----
    // The units a line's goods may be entered in, the base unit first; empty for a line
    // without goods. Only the base unit where the kind has no prices (stocktaking).
    QStringList unitChoices(int index) const;
    // Enters a line in another unit of its goods (the base unit's name or empty for the
    // base unit): the price follows from that unit by the kind's price rule. Refused for
    // a unit the goods do not have and for goods already on another line in that unit.
    RuleResult setUnit(int index, const QString& unitName);
    // The line's quantity in base units: the quantity × the rate of its unit.
    Currency baseQty(int index) const;
    // The line holding the goods in that unit (empty: the base unit), except `except`; -1 when none.
    int lineWithUnit(const QString& code, const QString& unitName, int except = -1) const;
    // The further units of a goods, read once per draft.
    const QList<masterdata::StoredUnit>& unitsOf(const QString& code) const;

    // ---- totals and checks ----
    // inRange false: a sum left Currency's range (check() refuses the bill then).
    struct Totals {
        Currency qty, money;
        bool inRange = true;
    };
    Totals totals() const;
    // Stock moves of bills checked but not yet posted (the earlier bills of one command-line
    // stream): by warehouse ID and goods code, the signed quantity their audits will post.
    using PendingStock = QHash<QPair<int, QString>, Currency>;
    // The bill's checks in the order the windows make them: the first refusal, or the
    // first question (the out-of-stock question) not among `answers`. The out-of-stock
    // question counts the stock as `pending` will leave it.
    RuleResult check(const Answers& answers = {}, const PendingStock* pending = nullptr) const;
    // Adds what auditing this bill will post to each stock row's quantity.
    void addPostings(PendingStock& pending) const;
    // The question key that answers the out-of-stock question of one goods code.
    static QString outOfStockKey(const QString& code) { return QStringLiteral("outOfStock:") + code; }

    // The bill as it is stored: the entered header and the lines that hold what a stored
    // line needs, in grid order.
    Bill toBill() const;

private:
    // Fills one line from goods: texts, quantity 1, the kind's price, the partner's discount,
    // the goods' remark; the book quantity of a stocktaking.
    RuleResult fillLine(int index, const db::Row& goods);
    void recalcLine(int index);
    // The price of one base unit of the goods by the kind's price source.
    Currency kindPrice(const db::Row& goods) const;
    // Where kindPrice came from, as a line's price source names it.
    QString kindPriceText() const;
    std::optional<masterdata::StoredUnit> unitOf(const QString& code, const QString& unitName) const;
    // Puts the line in the unit (nullptr: the base unit) at that unit's price.
    void applyUnit(DraftLine& l, const db::Row& goods, const masterdata::StoredUnit* unit) const;
    // The line's price (and discount and price source) by the kind's price rule, in its unit.
    void priceLine(DraftLine& l, const db::Row& goods, const masterdata::StoredUnit* unit) const;
    bool takesUnits() const;
    // The amounts that follow from a line's numbers; throws CurrencyRangeError.
    void computeLine(DraftLine& l) const;
    Totals sumLines() const;
    bool isStored(const DraftLine& l) const;
    QString keyColumn() const { return m_kind->entryColumns.value(0).column; }

    Tdm* m_tdm;
    const BillKind* m_kind;
    int m_slots;
    bool m_new = true;
    QString m_billCode;
    QVariantMap m_header;
    DraftPartner m_partner;
    QList<DraftLine> m_lines;
    mutable QHash<QString, QList<masterdata::StoredUnit>> m_units;
    PricesAhead m_pricesAhead;
};

// The display format of a grid column's numbers: the price, count or money format.
QString displayFormat(const Tdm& tdm, CellFormat format);

// The goods of ZlSpInfo with that code or barcode, for the rules that fill lines.
std::optional<db::Row> goodsByCode(db::Database& db, const QString& code);
// The goods of those codes that exist, in one statement, in no particular order.
QList<db::Row> goodsByCodes(db::Database& db, const QStringList& codes);
QList<db::Row> goodsByBarcode(db::Database& db, const QString& barcode);

} // namespace kv::bills
