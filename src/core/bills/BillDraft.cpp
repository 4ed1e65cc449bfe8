/*
 * Keeps one bill being entered or edited in memory and applies the entry rules to it. The header
 * is a column-to-value map, the partner is cached in m_partner, and the lines are DraftLine text
 * cells. A draft starts from newBill or load; setPartner or changePartner picks the partner.
 * fillGoods, scanBarcode, setCell and setUnit change lines, and each change ends in recalcLine,
 * which derives the computed cells. check walks the save rules in order and stops at the first
 * refusal or question; toBill then hands over only the stored lines. When m_slots is above zero
 * the grid has that many lines and keeps them. Units per goods (m_units) and prices read ahead
 * (m_pricesAhead) are cached across calls.
 */
#include "bills/BillDraft.h"

#include "session/SaleRights.h"
#include "app/AppContext.h"
#include "bills/BillStore.h"
#include "bills/LineMath.h"
#include "bills/LinePrices.h"
#include "bills/LineUnits.h"
#include "bills/Orders.h"
#include "masterdata/UnitQuantities.h"
#include "bills/Credit.h"
#include "common/TextHelpers.h"
#include "session/Tdm.h"
#include "db/schema/TableDef.h"

namespace kv::bills {

namespace {

const QString kSpCode = QStringLiteral("SpCode");
// The goods' own unit of a line entered in a further one; the SpDw cell shows the line's unit.
const QString kBaseDw = QStringLiteral("BaseDw");
// Names where a line's price came from; it is only written for kinds whose lineColumns list it.
const QString kPriceFrom = QStringLiteral("PriceFrom");

} // namespace

// Price, Count and Money map to the setting of the same kind; Text, Plain and any other format get
// an empty format.
QString displayFormat(const Tdm& tdm, CellFormat f)
{
    switch (f) {
    case CellFormat::Price: return tdm.settings.priceFormat();
    case CellFormat::Count: return tdm.settings.countFormat();
    case CellFormat::Money: return tdm.settings.moneyFormat();
    default: return {};
    }
}

namespace {

// A text value too wide for its column, or holding a control character: the refusal naming it.
RuleResult textRefusal(const QString& table, const QString& column, const QVariant& value)
{
    // Only string values are measured; numbers, dates and nulls pass.
    if (value.typeId() != QMetaType::QString) return RuleResult::ok();
    // A table or column the schema does not declare, or a column that is not Text or Code, passes
    // unchecked.
    const db::schema::TableDef* t = db::schema::findTable(table);
    const db::schema::ColumnDef* c = t ? t->column(column) : nullptr;
    using db::schema::ColumnType;
    if (!c || (c->type != ColumnType::Text && c->type != ColumnType::Code)) return RuleResult::ok();
    const QString text = value.toString().trimmed();
    // The length is measured after trimming, and a length of 0 or less sets no limit.
    if (c->length > 0 && text.size() > c->length)
        return RuleResult::refuse(column, QStringLiteral("该项内容不能超过%1个字符。").arg(c->length));
    // Columns whose name ends in "Note" are checked with the second argument set, other text
    // columns without it.
    if (hasControlCharacters(text, column.endsWith(QLatin1String("Note"))))
        return RuleResult::refuse(column, controlCharacterText(QStringLiteral("该项内容")));
    return RuleResult::ok();
}

// A number typed in a cell: nullopt for text that is not a plain number ("1.2.3", "-").
std::optional<Currency> number(const QString& text) { return Currency::parse(text.trimmed()); }

// A sales line priced below the goods' cost price: asked, or refused by the setting
// BelowCostRefuse unless the operator holds the right to sell below cost.
RuleResult checkBelowCost(const BillDraft& draft, const Answers& answers)
{
    // Refusing needs both the setting and the lack of the below-cost right; otherwise the same
    // finding becomes a question.
    const bool refuse = draft.tdm().settings.flag(QStringLiteral("BelowCostRefuse"))
                        && !admin::mayUseControl(draft.tdm().con(), draft.tdm().currentOperator.code, draft.kind().menuItem,
                                                 QString::fromLatin1(admin::kBelowCostOverride));
    for (int i = 0; i < draft.lineCount(); ++i) {
        const DraftLine& l = draft.line(i);
        const QString code = l.text(kSpCode);
        bool stored = true;
        // A line takes part only when every storedWhen column holds something, the same test
        // isStored applies.
        for (const QString& c : draft.kind().storedWhen) stored = stored && l.has(c);
        // Answered goods are skipped only when asking; under refusal an earlier answer does not
        // let the line through.
        if (code.isEmpty() || !stored || (!refuse && answers.contains(belowCostKey(code)))) continue;
        const Currency price = cellNumber(l.text(QStringLiteral("JKPrice")));
        const Currency cost = draft.tdm().GetCosPrice(code, draft.warehouse());
        // A zero cost price is treated as unknown and never compared. With price 8 and cost 10 the
        // line is reported; the first such line ends the loop, so one call names at most one
        // goods.
        if (cost.isZero() || price >= cost) continue;
        const QString said = QStringLiteral("商品【%1】的折后价 %2 低于成本价 %3").arg(code, price.toFixed(2), cost.toFixed(2));
        if (refuse) return RuleResult::refuse(QStringLiteral("JKPrice"), said + QStringLiteral("，不允许保存。")).atLine(i);
        return RuleResult::ask(belowCostKey(code), said + QStringLiteral("，是否继续保存该单据？")).atLine(i);
    }
    return RuleResult::ok();
}

} // namespace

// Every constructed draft starts with m_slots empty lines, or none when lineCount is 0.
BillDraft::BillDraft(Tdm& tdm, const BillKind& kind, int lineCount) : m_tdm(&tdm), m_kind(&kind), m_slots(lineCount)
{
    clearLines();
}

int BillDraft::warehouseOf(const QString& column) const
{
    bool ok = false;
    // The header value is read as text up to the first ')': "3)Main" gives 3, an int 3 stored by
    // setWarehouse gives 3, and text with no number before ')' gives 0.
    const int id = m_header.value(column).toString().section(QLatin1Char(')'), 0, 0).trimmed().toInt(&ok);
    return ok ? id : 0;
}

void BillDraft::setWarehouse(const QString& column, int id, const QString& name)
{
    // An ID of 0 or less is stored as null, so warehouseOf reads it back as 0 and the
    // required-column check refuses it.
    m_header.insert(column, id > 0 ? QVariant(id) : QVariant());
    // A transfer keeps the names of both warehouses with their IDs.
    if (column == QLatin1String("InCK") || column == QLatin1String("OutCK")) m_header.insert(column + QStringLiteral("Name"), name);
}

void BillDraft::newBill()
{
    m_new = true;
    m_header.clear();
    m_partner = DraftPartner();
    // The code is drawn from the kind's table and prefix each time a new bill starts.
    m_billCode = m_tdm->GetBillCode(m_kind->code, QStringLiteral("BillCode"), m_kind->prefix);
    m_header.insert(QStringLiteral("dDate"), app::Clock::today());
    // The settings file serves every account set: a default handler this set does not
    // know is not proposed (the default warehouse is looked up the same way).
    const QString emp = m_tdm->settings.defaultEmployee();
    // An empty setting or a name missing from ZlEmployee leaves the handler blank.
    const bool known = !emp.isEmpty() && m_tdm->HaveValue(QStringLiteral("ZlEmployee"), QStringLiteral("EmpName"), emp);
    m_header.insert(m_kind->personColumn, known ? emp : QString());
    if (!m_kind->warehouseColumn.isEmpty()) {
        const QString ck = m_tdm->GetDefaultCK();
        // GetDefaultCK answers "ID)Name": "2)Store" sets warehouse 2 named "Store".
        if (!ck.isEmpty()) setWarehouse(m_kind->warehouseColumn, ck.section(QLatin1Char(')'), 0, 0).toInt(), ck.section(QLatin1Char(')'), 1));
    }
    // Discounted kinds start with NotGetMoney at zero, which check subtracts from the total for
    // the credit question.
    if (m_kind->discounted) m_header.insert(QStringLiteral("NotGetMoney"), QVariant::fromValue(Currency()));
    clearLines();
}

void BillDraft::load(const StoredBill& stored)
{
    m_new = false;
    m_header.clear();
    m_partner = DraftPartner();
    const Bill b = bills::toBill(*m_kind, stored);
    m_billCode = b.BillCode;
    m_header = b.header;
    if (!m_kind->partnerColumn.isEmpty()) {
        m_partner.code = b.text(m_kind->partnerColumn);
        m_partner.name = b.text(m_kind->partnerNameColumn);
        m_partner.address = b.text(QStringLiteral("UnitAddr"));
        m_partner.phone = b.text(QStringLiteral("UnitPhone"));
        m_partner.contact = b.text(QStringLiteral("UnitMan"));
        // Editing proposes no discount of its own for new lines.
        m_partner.discount = Currency::fromInt(1);
    }
    // The empty lines after the stored ones continue numbering after the last stored SH.
    const int last = stored.lines.isEmpty() ? 0 : stored.lines.last().integer(QStringLiteral("SH"));
    clearLines(last + 1 - int(stored.lines.size()));
    // Without fixed slots the grid is rebuilt with exactly one line per stored line.
    if (m_slots == 0) m_lines.clear();
    int index = 0;
    for (const db::Row& r : stored.lines) {
        if (m_slots == 0) m_lines.append(DraftLine());
        DraftLine& l = m_lines[index++];
        l.SH = r.integer(QStringLiteral("SH"));
        // Order links are copied only when the stored line names an order.
        if (r.has(kOrderCode) && !r.text(kOrderCode).isEmpty()) {
            l.cells.insert(kOrderCode, r.text(kOrderCode));
            l.cells.insert(kOrderSH, QString::number(r.integer(kOrderSH)));
        }
        // A line stored in a further unit keeps the base unit in its SpDw column (toBill writes it
        // there), so it moves to kBaseDw here.
        if (r.has(kUnitName) && !r.text(kUnitName).isEmpty()) {
            l.cells.insert(kUnitName, r.text(kUnitName));
            l.cells.insert(kUnitRate, QString::number(r.integer(kUnitRate)));
            l.cells.insert(kBaseDw, r.text(QStringLiteral("SpDw")));
        }
        // Entered columns become display text: Text trimmed, Plain as the bare number, and Price,
        // Count and Money in the formats of the settings.
        for (const EntryColumn& c : m_kind->entryColumns) {
            const QVariant v = enteredValue(r, c.column);
            if (c.format == CellFormat::Text) l.cells.insert(c.column, v.toString().trimmed());
            else if (c.format == CellFormat::Plain) l.cells.insert(c.column, Currency::fromVariant(v).toString());
            else l.cells.insert(c.column, shownNumber(Currency::fromVariant(v), displayFormat(*m_tdm, c.format)));
        }
        if (m_kind->lineColumns.contains(kPriceFrom)) l.cells.insert(kPriceFrom, r.text(kPriceFrom));
    }
    // With stored SH 2 and 5 in a four-line grid, index is 2 and the empty lines get SH 6 and 7.
    for (int i = index; i < m_lines.size(); ++i) m_lines[i].SH = last + i - index + 1;
}

bool BillDraft::setPartner(const QString& code)
{
    // The partner is looked up by the trimmed code; the cached receivable and payable later serve
    // the advance check.
    auto r = m_tdm->con().firstRow(QStringLiteral("SELECT CusCode, CusName, CusAddr, CusPrice, CusPhone, YsMoney, YfMoney, CusMan "
                                                  "FROM ZlCustom WHERE CusCode=:sCode"),
                                   {{QStringLiteral("sCode"), code.trimmed()}});
    // An unknown code leaves both the partner and the header as they were.
    if (!r) return false;
    m_partner.code = r->text(QStringLiteral("CusCode"));
    m_partner.name = r->text(QStringLiteral("CusName"));
    m_partner.address = r->text(QStringLiteral("CusAddr"));
    m_partner.phone = r->text(QStringLiteral("CusPhone"));
    m_partner.contact = r->text(QStringLiteral("CusMan"));
    m_partner.discount = r->money(QStringLiteral("CusPrice"));
    m_partner.receivable = r->money(QStringLiteral("YsMoney"));
    m_partner.payable = r->money(QStringLiteral("YfMoney"));
    // Kinds without a partner column keep the partner only in m_partner.
    if (m_kind->partnerColumn.isEmpty()) return true;
    m_header.insert(m_kind->partnerColumn, m_partner.code);
    m_header.insert(m_kind->partnerNameColumn, m_partner.name);
    // Only trade bills carry the partner's address, phone and contact in their header.
    if (m_kind->family == BillFamily::Trade) {
        m_header.insert(QStringLiteral("UnitAddr"), m_partner.address);
        m_header.insert(QStringLiteral("UnitPhone"), m_partner.phone);
        m_header.insert(QStringLiteral("UnitMan"), m_partner.contact);
    }
    return true;
}

RuleResult BillDraft::changePartner(const QString& code, const Answers& answers)
{
    const QString next = code.trimmed();
    // Choosing the same non-empty partner again changes nothing; an empty code goes on and clears
    // the partner.
    if (next == m_partner.code && !next.isEmpty()) return RuleResult::ok();
    bool named = false;
    // Lines that already name something (keyColumn) would be emptied, so the change is asked
    // first.
    for (const DraftLine& l : m_lines) named = named || l.has(keyColumn());
    if (named && !answers.contains(partnerChangeKey()))
        return RuleResult::ask(partnerChangeKey(), QStringLiteral("更换往来单位将清空表格中已选择的业务单据，是否继续？"));
    // The existence check comes before the lines are cleared, so a refused code leaves the grid
    // intact.
    if (!next.isEmpty() && !m_tdm->con().exists(QStringLiteral("SELECT CusCode FROM ZlCustom WHERE CusCode=:sCode"),
                                                {{QStringLiteral("sCode"), next}}))
        return RuleResult::refuse(m_kind->partnerColumn, m_kind->texts.noPartner);
    // The grid is rebuilt from SH 1 when its named lines are dropped.
    if (named) clearLines(1);
    if (next.isEmpty()) {
        m_partner = DraftPartner();
        m_header.remove(m_kind->partnerColumn);
        m_header.remove(m_kind->partnerNameColumn);
        return RuleResult::ok();
    }
    // The return value is not needed here, since the code was found just above.
    setPartner(next);
    return RuleResult::ok();
}

// ---- lines ----

void BillDraft::setCell(int index, const QString& column, const QString& text)
{
    // Without fixed slots, writing past the end grows the grid, each new line numbered one past
    // the one before.
    while (m_slots == 0 && index >= m_lines.size()) {
        m_lines.append(DraftLine());
        m_lines.last().SH = m_lines.size() > 1 ? m_lines[m_lines.size() - 2].SH + 1 : 1;
    }
    // An index outside a fixed grid is ignored.
    if (index < 0 || index >= m_lines.size()) return;
    DraftLine& l = m_lines[index];
    QString value = text;
    // A count may be written in the goods' units ("2箱3瓶"); it is kept in base units.
    if (column == QLatin1String("SpPDQty") && !Currency::parse(text.trimmed()) && l.has(kSpCode)) {
        const QString code = l.text(kSpCode);
        if (auto base = masterdata::parseMixedQuantity(text, l.text(QStringLiteral("SpDw")), unitsOf(code)))
            value = base->toString();
    }
    // A price or discount typed over the proposed one is the clerk's own; the same number
    // written back (a grid reformatting it) leaves the source as it was.
    if (m_kind->lineColumns.contains(kPriceFrom) && (column == QLatin1String("SpPrice") || column == QLatin1String("JK"))
        && number(l.text(column)) != number(text))
        l.cells.insert(kPriceFrom, typedPriceText());
    l.cells.insert(column, value);
    // Every cell write recomputes the line's derived cells.
    recalcLine(index);
}

void BillDraft::clearLines(int first)
{
    m_lines.clear();
    // Each line slot is numbered from first on: first 4 with 3 slots gives SH 4, 5, 6.
    for (int i = 0; i < m_slots; ++i) m_lines.append(DraftLine{first + i, {}});
}

void BillDraft::addLine()
{
    m_lines.append(DraftLine{m_lines.isEmpty() ? 1 : m_lines.last().SH + 1, {}});
    // A fixed grid grows its slot count too, so the next clearLines keeps the added line.
    if (m_slots > 0) ++m_slots;
}

void BillDraft::removeLine(int index)
{
    if (index < 0 || index >= m_lines.size()) return;
    m_lines.removeAt(index);
    // A fixed grid keeps its size: the removed line is replaced at the end by an empty line one
    // past the highest SH; removing SH 3 of 1..5 appends SH 6.
    if (m_slots > 0) {
        int next = 1;
        for (const DraftLine& l : m_lines) next = std::max(next, l.SH + 1);
        m_lines.append(DraftLine{next, {}});
    }
}

int BillDraft::firstEmptyLine()
{
    // The first line whose key column is empty is used, even between filled lines.
    for (int i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].has(keyColumn())) return i;
    // A full fixed grid answers -1; a growing one appends a new line and returns its index.
    if (m_slots > 0) return -1;
    m_lines.append(DraftLine{m_lines.isEmpty() ? 1 : m_lines.last().SH + 1, {}});
    return int(m_lines.size()) - 1;
}

int BillDraft::lineWithCode(const QString& code, int except) const { return lineWithUnit(code, {}, except); }

int BillDraft::lineWithUnit(const QString& code, const QString& unitName, int except) const
{
    // A blank code matches nothing.
    if (code.trimmed().isEmpty()) return -1;
    for (int i = 0; i < m_lines.size(); ++i)
        if (i != except && m_lines[i].text(kSpCode) == code.trimmed() && m_lines[i].text(kUnitName) == unitName.trimmed()) return i;
    return -1;
}

const QList<masterdata::StoredUnit>& BillDraft::unitsOf(const QString& code) const
{
    auto it = m_units.find(code);
    // Each goods' units are read once per draft and served from m_units afterwards.
    if (it == m_units.end()) it = m_units.insert(code, masterdata::goodsUnits(m_tdm->con(), code));
    return *it;
}

std::optional<masterdata::StoredUnit> BillDraft::unitOf(const QString& code, const QString& unitName) const
{
    for (const masterdata::StoredUnit& u : unitsOf(code))
        if (u.name == unitName.trimmed()) return u;
    return std::nullopt;
}

// Further units apply only to goods kinds with a price source whose lines are not counted
// differences.
bool BillDraft::takesUnits() const { return m_kind->isGoods() && m_kind->price != PriceSource::None && m_kind->lineRule != LineRule::Difference; }

QStringList BillDraft::unitChoices(int index) const
{
    if (index < 0 || index >= m_lines.size() || !m_lines[index].has(kSpCode)) return {};
    const DraftLine& l = m_lines[index];
    // The base unit is always offered first, from kBaseDw while the line is in a further unit.
    QStringList out{l.has(kBaseDw) ? l.text(kBaseDw) : l.text(QStringLiteral("SpDw"))};
    if (takesUnits())
        for (const masterdata::StoredUnit& u : unitsOf(l.text(kSpCode))) out << u.name;
    return out;
}

Currency BillDraft::baseQty(int index) const
{
    const DraftLine& l = m_lines[index];
    const Currency qty = cellNumber(l.text(m_kind->lineQtyColumn));
    // A quantity in a further unit is multiplied by its rate: 3 at rate 12 gives 36 base units.
    return l.has(kUnitName) ? qty * int64_t(l.text(kUnitRate).toInt()) : qty;
}

RuleResult BillDraft::setUnit(int index, const QString& unitName)
{
    if (index < 0 || index >= m_lines.size() || !m_lines[index].has(kSpCode)) return RuleResult::ok();
    DraftLine& l = m_lines[index];
    const QString code = l.text(kSpCode);
    const QString base = l.has(kBaseDw) ? l.text(kBaseDw) : l.text(QStringLiteral("SpDw"));
    // Choosing the base unit means no further unit, held as an empty name.
    const QString wanted = unitName.trimmed() == base ? QString() : unitName.trimmed();
    // Choosing the unit the line already has returns without repricing.
    if (wanted == l.text(kUnitName)) return RuleResult::ok();
    std::optional<masterdata::StoredUnit> unit;
    if (!wanted.isEmpty()) {
        // Kinds that take no units refuse any further unit by name.
        unit = takesUnits() ? unitOf(code, wanted) : std::nullopt;
        if (!unit)
            return RuleResult::refuse(QStringLiteral("SpDw"), QStringLiteral("商品【%1】没有单位“%2”，请在单位列表中选择。").arg(code, wanted)).atLine(index);
    }
    // The same goods may be on the bill once per unit.
    if (lineWithUnit(code, wanted, index) >= 0)
        return RuleResult::refuse(QStringLiteral("SpDw"), QStringLiteral("表格中已存在相同编码和单位的货品信息，请重新选择。编码：") + code).atLine(index);
    // The goods row is re-read so the base unit and the prices are the current ones.
    const auto goods = goodsByCode(m_tdm->con(), code);
    if (!goods) return RuleResult::refuse(kSpCode, QStringLiteral("商品【%1】不存在。").arg(code)).atLine(index);
    // The line is repriced in the new unit before its amounts are recomputed.
    applyUnit(l, *goods, unit ? &*unit : nullptr);
    recalcLine(index);
    return RuleResult::ok();
}

void BillDraft::applyUnit(DraftLine& l, const db::Row& goods, const masterdata::StoredUnit* unit) const
{
    const QString base = goods.text(QStringLiteral("SpDw"));
    // In a further unit the SpDw cell shows that unit and the base unit is kept aside; going back
    // to the base unit removes all three unit cells.
    if (unit) {
        l.cells.insert(kUnitName, unit->name);
        l.cells.insert(kUnitRate, QString::number(unit->rate));
        l.cells.insert(kBaseDw, base);
        l.cells.insert(QStringLiteral("SpDw"), unit->name);
    } else {
        l.cells.remove(kUnitName);
        l.cells.remove(kUnitRate);
        l.cells.remove(kBaseDw);
        l.cells.insert(QStringLiteral("SpDw"), base);
    }
    if (m_kind->price != PriceSource::None) priceLine(l, goods, unit);
}

void BillDraft::priceLine(DraftLine& l, const db::Row& goods, const masterdata::StoredUnit* unit) const
{
    // The kind's own price of the goods, in the line's unit: the price sources below
    // all answer per unit, so a line in a case is priced as a case from every source.
    Currency preset = kindPrice(goods);
    // A further unit converts the kind's price through unitPrice, which also takes the cost-price
    // setting.
    if (unit) preset = unitPrice(m_kind->price, m_tdm->settings.costPriceDefaults(), *unit, preset);
    // Lines of other families take the preset price as it is, plus the partner's discount for
    // discounted kinds.
    if (m_kind->family != BillFamily::Trade) {
        l.cells.insert(QStringLiteral("SpPrice"), preset.toString());
        if (m_kind->discounted) l.cells.insert(QStringLiteral("JK"), m_partner.discount.toString());
        return;
    }
    // The bill's own code is passed only when editing: a new bill's code is stored nowhere yet.
    const PriceRequest request{m_kind->price == PriceSource::Sale,
                               m_partner.code,
                               goods.text(kSpCode),
                               unit ? unit->name : goods.text(QStringLiteral("SpDw")),
                               unit ? unit->rate : 1,
                               m_new ? QString() : m_billCode,
                               preset,
                               kindPriceText()};
    // Prices read ahead by readPricesAhead are handed over through m_pricesAhead.
    const LinePrice p = linePrice(m_tdm->con(), m_tdm->settings, request, &m_pricesAhead);
    l.cells.insert(QStringLiteral("SpPrice"), p.price.toString());
    // A price agreed or charged before is the price itself: no discount on top of it.
    l.cells.insert(QStringLiteral("JK"), (p.from == PriceFrom::Preset || p.from == PriceFrom::Level ? m_partner.discount : Currency::fromInt(1)).toString());
    l.cells.insert(kPriceFrom, p.text);
}

void BillDraft::readPricesAhead(const QList<QPair<db::Row, QString>>& goodsAndUnits)
{
    // Only trade lines ask the partner's prices (priceLine).
    if (m_kind->family != BillFamily::Trade || m_kind->price == PriceSource::None || m_partner.code.isEmpty()) return;
    QList<QPair<QString, QString>> wanted;
    // Goods without a unit name are read ahead in their base unit, matching the unit priceLine
    // asks for.
    for (const auto& [goods, unit] : goodsAndUnits)
        wanted << QPair<QString, QString>{goods.text(kSpCode), unit.trimmed().isEmpty() ? goods.text(QStringLiteral("SpDw")) : unit.trimmed()};
    // The whole read-ahead set is replaced, each call, for the current partner.
    m_pricesAhead = PricesAhead(m_tdm->con(), m_partner.code, wanted);
}

RuleResult BillDraft::fillLine(int index, const db::Row& goods)
{
    const QString code = goods.text(kSpCode);
    // Stopping goods promises they no longer reach a bill, however they are named.
    if (goods.text(QStringLiteral("SpState")) == QStringLiteral("停用"))
        return RuleResult::refuse(kSpCode, QStringLiteral("商品【%1】已停用，不能在业务单据中使用。").arg(code));
    QString bookQty;
    // A stocktaking reads the book quantity from StockInfo for the bill's warehouse.
    if (m_kind->family == BillFamily::Stocktake) {
        // Goods are counted only where the warehouse already keeps them.
        auto stock = m_tdm->con().firstRow(QStringLiteral("SELECT SpCount FROM StockInfo WHERE SpCode=:sCode AND StockID=:iID"),
                                           {{QStringLiteral("sCode"), code}, {QStringLiteral("iID"), warehouse()}});
        if (!stock) return RuleResult::refuse(kSpCode, QStringLiteral("该仓库下没有此商品存在。"));
        bookQty = stock->money(QStringLiteral("SpCount")).toString();
    }
    // The line keeps its SH and loses every other cell, including any unit and order link.
    DraftLine& l = m_lines[index];
    const int sh = l.SH;
    l = DraftLine{sh, {}};
    for (const char* c : {"SpCode", "SpName", "SpColor", "SpKg", "SpDw"})
        l.cells.insert(QString::fromLatin1(c), goods.text(QString::fromLatin1(c)));
    l.cells.insert(QStringLiteral("SpNote"), goods.text(QStringLiteral("SpNote")));
    // Stocktaking lines take no quantity and no price: the counted quantity is typed later.
    if (m_kind->family == BillFamily::Stocktake) {
        l.cells.insert(QStringLiteral("SpSysQty"), bookQty);
        return RuleResult::ok();
    }
    // Other lines start at quantity 1 in the base unit and are priced and computed at once.
    l.cells.insert(QStringLiteral("SpQty"), QStringLiteral("1"));
    priceLine(l, goods, nullptr);
    recalcLine(index);
    return RuleResult::ok();
}

Currency BillDraft::kindPrice(const db::Row& goods) const
{
    const QString code = goods.text(kSpCode);
    Currency price;
    switch (m_kind->price) {
    case PriceSource::PurchaseOrCost:
        // Always the bill's own warehouse: a line priced from no warehouse would come in at 0
        // and dilute the cost price.
        price = m_tdm->settings.costPriceDefaults() ? m_tdm->GetCosPrice(code, warehouse()) : goods.money(QStringLiteral("SpPrice"));
        break;
    case PriceSource::Purchase: price = goods.money(QStringLiteral("SpPrice")); break;
    case PriceSource::Sale: price = goods.money(QStringLiteral("SpOutPrice")); break;
    case PriceSource::None: break;
    }
    return price;
}

QString BillDraft::kindPriceText() const
{
    // Labels naming the kind's price source, passed with the price request.
    if (m_kind->price == PriceSource::Sale) return QStringLiteral("预设售价");
    if (m_kind->price == PriceSource::PurchaseOrCost && m_tdm->settings.costPriceDefaults()) return QStringLiteral("成本均价");
    return QStringLiteral("预设进价");
}

RuleResult BillDraft::fillGoods(int index, const QList<db::Row>& goods)
{
    // A stocktaking counts each goods once, the line it is chosen on included.
    const int except = m_kind->family == BillFamily::Stocktake ? -1 : index;
    // All chosen goods are checked for duplicates before any is filled, so one duplicate leaves
    // the grid unchanged.
    for (const db::Row& g : goods) {
        const QString code = g.text(kSpCode);
        if (lineWithCode(code, except) >= 0)
            return RuleResult::refuse(kSpCode, QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码：") + code);
    }
    RuleResult passedOver;
    for (const db::Row& g : goods) {
        // A single goods goes on the given line; several go each on the next empty line.
        const int target = goods.size() == 1 && index >= 0 ? index : firstEmptyLine();
        // When the grid runs out midway, the goods placed so far stay on their lines.
        if (target < 0 || target >= m_lines.size())
            return RuleResult::refuse(kSpCode, m_kind->family == BillFamily::Stocktake
                                                   ? QStringLiteral("表格行不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。")
                                                   : QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"));
        // Goods the warehouse does not keep are passed over; the others are still counted.
        if (const RuleResult r = fillLine(target, g); r && !passedOver) passedOver = r.atLine(target);
    }
    return passedOver;
}

RuleResult BillDraft::fillGoodsInUnit(int index, const db::Row& goods, const QString& unitName)
{
    const QString unit = unitName.trimmed();
    while (m_slots == 0 && index >= m_lines.size()) addLine();
    // No unit or the base unit falls back to the plain fill.
    if (unit.isEmpty() || unit == goods.text(QStringLiteral("SpDw"))) return fillGoods(index, {goods});
    const QString code = goods.text(kSpCode);
    if (!takesUnits() || !unitOf(code, unit))
        return RuleResult::refuse(QStringLiteral("SpDw"), QStringLiteral("商品【%1】没有单位“%2”，请在单位列表中选择。").arg(code, unit));
    if (lineWithUnit(code, unit, index) >= 0)
        return RuleResult::refuse(kSpCode, QStringLiteral("表格中已存在相同编码和单位的货品信息，请重新选择。编码：") + code);
    if (index < 0 || index >= m_lines.size())
        return RuleResult::refuse(kSpCode, QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"));
    // The goods are filled in the base unit and then moved to the unit, which reprices the line.
    if (const RuleResult r = fillLine(index, goods)) return r;
    return setUnit(index, unit);
}

RuleResult BillDraft::scanBarcode(const QString& barcode)
{
    const QList<masterdata::BarcodeHit> hits = masterdata::findBarcode(m_tdm->con(), barcode);
    if (hits.isEmpty()) return RuleResult::refuse(kSpCode, QStringLiteral("没有条形码为“%1”的商品。").arg(barcode.trimmed()));
    // Only the first barcode hit is used, together with the unit that barcode stands for.
    const auto goods = goodsByCode(m_tdm->con(), hits.first().spCode);
    if (!goods) return RuleResult::refuse(kSpCode, QStringLiteral("没有条形码为“%1”的商品。").arg(barcode.trimmed()));
    return scanGoods(*goods, hits.first().unitName);
}

RuleResult BillDraft::scanGoods(const db::Row& goods, const QString& unitName)
{
    // Kinds without units match only the base-unit line of the goods.
    const int existing = lineWithUnit(goods.text(kSpCode), takesUnits() ? unitName : QString());
    if (existing >= 0) {
        const QString qtyColumn = m_kind->family == BillFamily::Stocktake ? QStringLiteral("SpPDQty") : QStringLiteral("SpQty");
        try {
            // A repeat scan adds 1 to the line's quantity in its own unit; an empty or non-numeric
            // cell counts as 0, so the result is 1.
            setCell(existing, qtyColumn, (number(cell(existing, qtyColumn)).value_or(Currency()) + Currency::fromInt(1)).toString());
        } catch (const CurrencyRangeError&) {
            return RuleResult::refuse(qtyColumn, currencyRangeText()).atLine(existing);
        }
        return RuleResult::ok();
    }
    // A goods not on the bill yet takes the first empty line.
    const int target = firstEmptyLine();
    // A full grid keeps its lines: the scanned goods go on the next bill.
    if (target < 0)
        return RuleResult::refuse(kSpCode, QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"));
    // A refused fill (stopped goods, or goods not kept in the warehouse for a stocktaking) is
    // reported at the target line.
    if (const RuleResult r = fillLine(target, goods)) return r.atLine(target);
    if (unitName.trimmed().isEmpty() || !takesUnits()) return RuleResult::ok();
    return setUnit(target, unitName);
}

void BillDraft::recalcLine(int index)
{
    // The line is recomputed in place; a range error blanks the derived cells instead.
    DraftLine& l = m_lines[index];
    try {
        computeLine(l);
    } catch (const CurrencyRangeError&) {
        // An amount out of range is not shown as a wrapped figure; check() names the line.
        for (const QString& c : {QStringLiteral("JKPrice"), QStringLiteral("SpMoney")})
            if (l.cells.contains(c)) l.cells.insert(c, QString());
        // A stocktaking also blanks its difference.
        if (m_kind->lineRule == LineRule::Difference) l.cells.insert(QStringLiteral("SpQty"), QString());
    }
}

void BillDraft::computeLine(DraftLine& l) const
{
    const auto& s = m_tdm->settings;
    // Derived cells are written only when every input cell holds something; otherwise earlier
    // derived values stay as they were.
    switch (m_kind->lineRule) {
    case LineRule::Discounted:
        if (l.has(kSpCode) && l.has(QStringLiteral("SpQty")) && l.has(QStringLiteral("SpPrice")) && l.has(QStringLiteral("JK"))) {
            // The discounted price and the amount come from quantity, price and discount,
            // formatted by the price and money settings.
            const DiscountedLine d = discountedLine(l.text(QStringLiteral("SpQty")), l.text(QStringLiteral("SpPrice")),
                                                    l.text(QStringLiteral("JK")), s.priceFormat(), s.moneyFormat());
            l.cells.insert(QStringLiteral("JKPrice"), d.jkPrice);
            l.cells.insert(QStringLiteral("SpMoney"), d.amount);
        }
        break;
    case LineRule::Priced:
        if (l.has(kSpCode) && l.has(QStringLiteral("SpName")) && l.has(QStringLiteral("SpQty")) && l.has(QStringLiteral("SpPrice")))
            // Kept at four decimals: the amount moves the stock value; the grid shows it formatted.
            l.cells.insert(QStringLiteral("SpMoney"), (cellNumber(l.text(QStringLiteral("SpQty"))) * cellNumber(l.text(QStringLiteral("SpPrice")))).toString());
        break;
    case LineRule::Difference:
        if (l.has(kSpCode) && l.has(QStringLiteral("SpName")) && l.has(QStringLiteral("SpPDQty")) && l.has(QStringLiteral("SpSysQty")))
            l.cells.insert(QStringLiteral("SpQty"), (cellNumber(l.text(QStringLiteral("SpPDQty"))) - cellNumber(l.text(QStringLiteral("SpSysQty")))).toString());
        break;
    case LineRule::Entered: break;
    }
}

bool BillDraft::isStored(const DraftLine& l) const
{
    // A line is stored only when every storedWhen column holds something; toBill, the totals and
    // the postings use this test.
    for (const QString& c : m_kind->storedWhen)
        if (!l.has(c)) return false;
    return true;
}

BillDraft::Totals BillDraft::totals() const
{
    // A sum out of Currency's range is reported through inRange instead of an exception.
    try {
        return sumLines();
    } catch (const CurrencyRangeError&) {
        Totals t;
        t.inRange = false;
        return t;
    }
}

BillDraft::Totals BillDraft::sumLines() const
{
    Totals t;
    for (int i = 0; i < m_lines.size(); ++i) {
        const DraftLine& l = m_lines[i];
        // Unstored lines are left out; quantities are summed in base units.
        if (!isStored(l)) continue;
        if (!m_kind->lineMoneyColumn.isEmpty()) t.money += cellNumber(l.text(m_kind->lineMoneyColumn));
        if (!m_kind->totalQtyColumn.isEmpty()) t.qty += baseQty(i);
    }
    return t;
}

void BillDraft::addPostings(PendingStock& pending) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const DraftLine& l = m_lines[i];
        if (!isStored(l)) continue;
        const Currency qty = baseQty(i);
        for (const StockPosting& p : m_kind->postings) {
            // Postings with count 0 move nothing and are skipped.
            if (p.count == 0) continue;
            // Moves are keyed by the warehouse the posting's column names and the goods code,
            // scaled by the count: 5 base units with count -1 add -5.
            Currency& moved = pending[{warehouseOf(p.warehouseColumn), l.text(kSpCode)}];
            moved += qty * int64_t(p.count);
        }
    }
}

RuleResult BillDraft::check(const Answers& answers, const PendingStock* pending) const
{
    // Rules run in a fixed order and the first failure is returned; questions are asked only once
    // the refusals above them pass.
    if (m_billCode.isEmpty()) return RuleResult::refuse(QStringLiteral("BillCode"), QStringLiteral("单据编号不能为空。"));
    if (headerText(m_kind->personColumn).isEmpty()) return RuleResult::refuse(m_kind->personColumn, QStringLiteral("请选择经手人。"));
    // Typed texts fit their columns on both engines (SQLite would keep what PostgreSQL refuses)
    // and are one line each, as everywhere else.
    for (const QString& c : m_kind->enteredColumns())
        if (RuleResult r = textRefusal(m_kind->code, c, m_header.value(c))) return r;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (!m_lines[i].has(keyColumn())) continue;
        for (const EntryColumn& c : m_kind->entryColumns)
            if (!c.numeric())
                if (RuleResult r = textRefusal(m_kind->lineTable, c.column, m_lines[i].text(c.column))) return r.atLine(i);
    }
    for (const RequiredColumn& r : m_kind->required) {
        // Warehouse and bank columns need an ID above 0; other required columns need non-blank
        // text.
        const bool warehouseColumn = r.column == QLatin1String("CKid") || r.column == QLatin1String("InCK") || r.column == QLatin1String("OutCK")
                                     || r.column == QLatin1String("BankID");
        if (warehouseColumn ? warehouseOf(r.column) == 0 : headerText(r.column).isEmpty()) return RuleResult::refuse(r.column, r.message);
    }
    if (m_kind->family == BillFamily::Transfer && warehouseOf(QStringLiteral("InCK")) == warehouseOf(QStringLiteral("OutCK")))
        return RuleResult::refuse(QStringLiteral("InCK"), m_kind->texts.sameWarehouse);
    // A taken code is refused only for new bills, and only by kinds that ask for it.
    if (m_kind->refuseTakenCode && m_new && m_tdm->HaveValue(m_kind->code, QStringLiteral("BillCode"), m_billCode))
        return RuleResult::refuse(QStringLiteral("BillCode"), m_kind->texts.takenCode);

    // An income or expense bill moves its total: one of 0 moves nothing.
    if (!m_kind->texts.zeroTotal.isEmpty() && totals().money == Currency())
        return RuleResult::refuse(m_kind->totalMoneyColumn, m_kind->texts.zeroTotal);

    // Every line with goods (or a document, or a fee item) must be complete; a number that
    // is not a number counts as missing, so it can never be stored as 0.
    bool any = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const DraftLine& l = m_lines[i];
        if (!l.has(keyColumn())) continue;
        // A number beyond the range, typed or following from the others, is named as such
        // rather than stored wrapped or reported as missing.
        for (const EntryColumn& c : m_kind->entryColumns) {
            bool outOfRange = false;
            // Only numbers that fail because they are out of range are refused here; other
            // unparsable text is caught below as incomplete.
            if (c.numeric() && l.has(c.column) && !Currency::parse(l.text(c.column).trimmed(), &outOfRange) && outOfRange)
                return RuleResult::refuse(c.column, currencyRangeText()).atLine(i);
        }
        try {
            // The computation runs on a copy, only to find an overflow; check leaves the draft
            // unchanged.
            DraftLine computed = l;
            computeLine(computed);
        } catch (const CurrencyRangeError&) {
            const QString amount = m_kind->lineMoneyColumn.isEmpty() ? m_kind->lineQtyColumn : m_kind->lineMoneyColumn;
            return RuleResult::refuse(amount, currencyRangeText()).atLine(i);
        }
        for (const QString& c : m_kind->completeColumns) {
            // entryIndex is read as one past the column's position, 0 meaning the column is not an
            // entry column.
            const int at = m_kind->entryIndex(c);
            const bool numeric = at > 0 && m_kind->entryColumns[at - 1].numeric();
            if (!l.has(c) || (numeric && !number(l.text(c)))) return RuleResult::refuse(c, m_kind->texts.incompleteLines).atLine(i);
        }
        // What is counted on the shelf is never below nothing.
        if (m_kind->family == BillFamily::Stocktake && *number(l.text(QStringLiteral("SpPDQty"))) < Currency())
            return RuleResult::refuse(QStringLiteral("SpPDQty"), QStringLiteral("实际库存不能小于零。")).atLine(i);
        // Lines with a key but without every storedWhen column do not count as stored.
        any = any || isStored(l);
    }
    if (!any) return RuleResult::refuse(keyColumn(), m_kind->texts.incompleteLines);
    if (!totals().inRange)
        return RuleResult::refuse(m_kind->lineMoneyColumn.isEmpty() ? m_kind->lineQtyColumn : m_kind->lineMoneyColumn, currencyRangeText());

    if (!m_kind->advanceFlagColumn.isEmpty() && header(m_kind->advanceFlagColumn).toBool()) {
        // Using the advance, the bill's total may not exceed the partner's receivable or payable
        // balance read when the partner was set.
        const Currency balance = m_kind->advanceBalanceColumn == QLatin1String("YsMoney") ? m_partner.receivable : m_partner.payable;
        if (totals().money > balance) return RuleResult::refuse(m_kind->advanceFlagColumn, m_kind->texts.noAdvance);
    }
    // The question needs both the kind's rule and the setting.
    if (m_kind->askOutOfStock && m_tdm->settings.askOutOfStock()) {
        for (int i = 0; i < m_lines.size(); ++i) {
            const DraftLine& l = m_lines[i];
            const QString code = l.text(kSpCode);
            if (code.isEmpty() || !l.has(m_kind->lineQtyColumn) || answers.contains(outOfStockKey(code))) continue;
            // Every line of the goods, in whatever unit, draws on the same stock.
            Currency taken;
            for (int j = 0; j < m_lines.size(); ++j)
                if (m_lines[j].text(kSpCode) == code && m_lines[j].has(m_kind->lineQtyColumn)) taken += baseQty(j);
            // The quantity pending holds for this warehouse and goods is taken off.
            if (pending) taken -= pending->value({warehouse(), code});
            // With CountPromised, what other open orders promise is not there to take.
            if (m_tdm->settings.countPromised() && !m_kind->orderKind.isEmpty()) {
                QStringList delivered;
                // Orders this bill's lines deliver are passed to promisedByOrders as delivered.
                for (const DraftLine& o : m_lines)
                    if (o.has(kOrderCode) && !delivered.contains(o.text(kOrderCode))) delivered << o.text(kOrderCode);
                taken += promisedByOrders(m_tdm->con(), *m_kind, warehouse(), code, delivered);
            }
            // A true CheckStock turns into a question keyed by the goods code.
            if (m_tdm->CheckStock(code, warehouse(), taken))
                return RuleResult::ask(outOfStockKey(code),
                                       QStringLiteral("商品【") + code + QStringLiteral("】的当前出库数量大于该商品的库存数量，是否继续保存该单据？"))
                    .atLine(i);
        }
    }
    if (m_kind->creditSale) {
        if (RuleResult r = checkBelowCost(*this, answers)) return r;
        // Last: the credit question is the final word before the save, so an override is
        // logged once, when the bill is about to be stored. The bill's own number leaves
        // its stored self out when it is edited (a new number is stored nowhere yet).
        const Currency open = totals().money - Currency::fromVariant(m_header.value(QStringLiteral("NotGetMoney")));
        if (RuleResult r = money::checkCredit(*m_tdm, headerText(m_kind->partnerColumn), m_billCode, open, answers))
            return r;
    }
    return RuleResult::ok();
}


Bill BillDraft::toBill() const
{
    Bill b;
    b.BillCode = m_billCode;
    // The header carries only the entered columns, even if other keys were set.
    for (const QString& c : m_kind->enteredColumns()) b.header.insert(c, m_header.value(c));
    for (const DraftLine& l : m_lines) {
        if (!isStored(l)) continue;
        BillLine out;
        out.SH = l.SH;
        // Every line column is handed over trimmed, empty where the line has no cell.
        for (const QString& c : m_kind->lineColumns) out.values.insert(c, l.cells.value(c).trimmed());
        if (l.has(kOrderCode)) {
            out.values.insert(kOrderCode, l.text(kOrderCode));
            out.values.insert(kOrderSH, l.text(kOrderSH));
        }
        if (l.has(kUnitName)) {
            out.values.insert(kUnitName, l.text(kUnitName));
            out.values.insert(kUnitRate, l.text(kUnitRate));
            // A line in a further unit hands over its base unit as SpDw, which load reads back.
            out.values.insert(QStringLiteral("SpDw"), l.text(kBaseDw));
        }
        b.lines.append(out);
    }
    return b;
}

std::optional<db::Row> goodsByCode(db::Database& db, const QString& code)
{
    // The code is trimmed, and an unknown code gives nullopt.
    return db.firstRow(QStringLiteral("SELECT * FROM ZlSpInfo WHERE SpCode=:sCode"), {{QStringLiteral("sCode"), code.trimmed()}});
}

QList<db::Row> goodsByCodes(db::Database& db, const QStringList& codes)
{
    // An empty list answers without a query.
    if (codes.isEmpty()) return {};
    db::Params params;
    QStringList holders;
    // One named parameter per code: three codes give "IN (:sCode0, :sCode1, :sCode2)". Rows come
    // back in the database's order, not the list's.
    for (int i = 0; i < codes.size(); ++i) {
        holders << QStringLiteral(":sCode%1").arg(i);
        params.insert(QStringLiteral("sCode%1").arg(i), codes[i].trimmed());
    }
    return db.rows(QStringLiteral("SELECT * FROM ZlSpInfo WHERE SpCode IN (%1)").arg(holders.join(QStringLiteral(", "))), params);
}

QList<db::Row> goodsByBarcode(db::Database& db, const QString& barcode)
{
    // The barcode is matched against the goods' own SpSN column, which may return several goods.
    return db.rows(QStringLiteral("SELECT * FROM ZlSpInfo WHERE SpSN=:sSN"), {{QStringLiteral("sSN"), barcode.trimmed()}});
}

} // namespace kv::bills
