#include "cli/BillInput.h"
#include "bills/Credit.h"

#include <QRegularExpression>

#include "cli/CliError.h"
#include "common/TextHelpers.h"
#include "masterdata/Employees.h"
#include "masterdata/FeeItems.h"
#include "money/OpenDocuments.h"
#include "bills/Orders.h"

namespace kv::cli {

using bills::BillDraft;
using bills::BillFamily;
using bills::BillKind;

namespace {

const QString kHeaderKind = QStringLiteral("kind");
const QString kLines = QStringLiteral("lines");
const QString kUnit = QStringLiteral("Unit");
const QString kFromOrders = QStringLiteral("FromOrders");
const QString kDelivDate = QStringLiteral("DelivDate");

// The order numbers of a record: a JSON array of numbers, or one text with numbers
// separated by commas or spaces (a CSV cell).
QStringList orderCodesOf(const InputRecord& r)
{
    const QVariant v = r.fields.value(kFromOrders);
    QStringList out;
    if (v.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant& item : v.toList()) {
            if (item.metaType().id() == QMetaType::QVariantList || item.metaType().id() == QMetaType::QVariantMap)
                throw CliError(QStringLiteral("%1：应为订单编号的数组").arg(r.where(kFromOrders)));
            if (!item.toString().trimmed().isEmpty()) out << item.toString().trimmed();
        }
        return out;
    }
    static const QRegularExpression separators(QStringLiteral("[,，\\s]+"));
    return r.text(kFromOrders).split(separators, Qt::SkipEmptyParts);
}

[[noreturn]] void refuse(const InputRecord& r, const QString& field, const QString& message)
{
    throw CliError(QStringLiteral("%1：%2").arg(r.where(field), message), CliError::Refused);
}

// A number written in a field: empty stays empty (the checks name it), anything else must
// be a plain number.
QString numberField(const InputRecord& r, const QString& field)
{
    const QString t = r.text(field);
    if (!t.isEmpty() && !Currency::parse(t)) throw CliError(QStringLiteral("%1：应为数字：%2").arg(r.where(field), t));
    return t;
}

// The warehouse columns a record may name: the kind's own, or both sides of a transfer;
// none for the money bills.
QStringList warehouseColumns(const BillKind& kind)
{
    if (kind.family == BillFamily::Transfer) return {QStringLiteral("OutCK"), QStringLiteral("InCK")};
    if (kind.warehouseColumn.isEmpty()) return {};
    return {kind.warehouseColumn};
}

bool isMoney(const BillKind& kind) { return kind.family == BillFamily::Settle || kind.family == BillFamily::Fee; }

// "CKid" → "CKName", "OutCK" → "OutCKName".
QString nameField(const QString& column)
{
    return column == QLatin1String("CKid") ? QStringLiteral("CKName") : column + QStringLiteral("Name");
}

// A receipt's line names a document (its type follows from its number, as the selection
// dialog fills it); a fee bill's line a fee item that must exist.
void fillMoneyLine(Tdm& tdm, BillDraft& draft, const InputRecord& line, BillLookups& rows)
{
    const BillKind& kind = draft.kind();
    const QString key = kind.entryColumns.value(0).column;
    const QString value = line.text(key);
    if (value.isEmpty()) refuse(line, key, kind.texts.incompleteLines);
    const int index = draft.firstEmptyLine();
    if (kind.family == BillFamily::Settle) {
        for (int i = 0; i < draft.lineCount(); ++i)
            if (i != index && draft.cell(i, key) == value) refuse(line, key, QStringLiteral("表格中已存在相同业务单据信息，请重新选择。单号：") + value);
        const QString type = money::settledTypeOf(value);
        if (type.isEmpty()) refuse(line, key, QStringLiteral("业务单据【%1】的单据类型不能结算。").arg(value));
        draft.setCell(index, key, value);
        draft.setCell(index, QStringLiteral("BillType"), type);
    } else {
        for (int i = 0; i < draft.lineCount(); ++i)
            if (i != index && draft.cell(i, key) == value) refuse(line, key, QStringLiteral("表格中已存在相同的行信息，请重新选择。"));
        if (!rows.feeItemExists(tdm.con(), value))
            refuse(line, key, QStringLiteral("费用项目不存在：%1").arg(value));
        draft.setCell(index, key, value);
    }
    for (const bills::EntryColumn& c : kind.entryColumns)
        if (c.editable && c.column != key && line.has(c.column)) draft.setCell(index, c.column, c.numeric() ? numberField(line, c.column) : line.text(c.column));
}

} // namespace

QStringList billHeaderFields(const BillKind& kind)
{
    // Partner texts (name, address, phone, contact) come with the partner, as the picker fills them.
    QStringList out{kHeaderKind, kLines, QStringLiteral("dDate"), kind.personColumn, kind.noteColumn};
    if (!kind.remarkColumn.isEmpty()) out << kind.remarkColumn;
    if (!kind.partnerColumn.isEmpty()) out << kind.partnerColumn;
    for (const QString& c : warehouseColumns(kind)) out << c << nameField(c);
    if (kind.family == BillFamily::Trade)
        out << QStringLiteral("GetPay") << QStringLiteral("DBillCode") << QStringLiteral("FpCode") << QStringLiteral("NotGetMoney");
    if (kind.family == BillFamily::Stock) out << QStringLiteral("InOutType");
    if (kind.order) out << kDelivDate;
    // A bill made from orders takes their open quantities as its first lines.
    if (!kind.orderKind.isEmpty()) out << kFromOrders;
    // The account by its iID, as the drop-down names it; a receipt or payment may be
    // settled from the partner's advance balance.
    if (isMoney(kind)) out << QStringLiteral("BankID");
    if (!kind.advanceFlagColumn.isEmpty()) out << kind.advanceFlagColumn;
    return out;
}

QStringList billLineFields(const BillKind& kind)
{
    // The typed columns of the entry grid; a receipt's document and a fee item are picked
    // in the window and named here.
    QStringList out;
    if (isMoney(kind)) out << kind.entryColumns.value(0).column;
    for (const bills::EntryColumn& c : kind.entryColumns)
        if (c.editable && c.column != QLatin1String("JKPrice") && !out.contains(c.column)) out << c.column;
    // The unit a line is entered in, when the goods have further units (the base unit when absent).
    if (kind.isGoods() && kind.price != bills::PriceSource::None) out << kUnit;
    return out;
}

namespace {

template <class Key, class Value, class Fetch>
Value cached(QHash<Key, Value>& cache, const Key& key, Fetch fetch)
{
    auto it = cache.constFind(key);
    if (it == cache.cend()) it = cache.insert(key, fetch());
    return *it;
}

} // namespace

std::optional<QString> BillLookups::employee(db::Database& db, const QString& nameOrCode)
{
    return cached(m_employees, nameOrCode, [&] { return masterdata::employeeNameOf(db, nameOrCode); });
}

std::optional<masterdata::WarehouseRef> BillLookups::warehouse(db::Database& db, int id)
{
    return cached(m_warehouses, id, [&] { return masterdata::warehouseById(db, id); });
}

std::optional<masterdata::WarehouseRef> BillLookups::warehouse(db::Database& db, const QString& name)
{
    return cached(m_warehousesByName, name, [&] { return masterdata::warehouseByName(db, name); });
}

std::optional<money::BankRow> BillLookups::bank(db::Database& db, int id)
{
    return cached(m_banks, id, [&] { return money::bankRow(db, id); });
}

bool BillLookups::feeItemExists(db::Database& db, const QString& name)
{
    return cached(m_feeItems, name, [&] { return masterdata::feeItemIdByName(db, name) != 0; });
}

std::optional<db::Row> BillLookups::goods(db::Database& db, const QString& code)
{
    return cached(m_goods, code, [&] { return bills::goodsByCode(db, code); });
}

void BillLookups::prefetchGoods(db::Database& db, const QStringList& codes)
{
    QStringList wanted;
    for (const QString& code : codes)
        if (!code.trimmed().isEmpty() && !m_goods.contains(code) && !wanted.contains(code)) wanted << code;
    constexpr int kChunk = 200;
    for (int from = 0; from + 1 < wanted.size(); from += kChunk) {
        const QStringList chunk = wanted.mid(from, kChunk);
        const QList<db::Row> found = bills::goodsByCodes(db, chunk);
        for (const QString& code : chunk)
            for (const db::Row& row : found)
                if (row.value(QStringLiteral("SpCode")).toString() == code.trimmed()) {
                    m_goods.insert(code, row);
                    break;
                }
    }
}

BillDraft billFromRecord(Tdm& tdm, const BillKind& kind, const InputRecord& input, BillLookups* lookups)
{
    BillLookups local;
    BillLookups& rows = lookups ? *lookups : local;
    InputRecord r = input;
    checkColumns(r, billHeaderFields(kind));
    BillDraft draft(tdm, kind);
    draft.newBill();

    // ---- header, as the window's fields and pickers fill it ----
    if (r.has(kind.personColumn)) {
        // The employee picker hands over a name; an employee's number is accepted too.
        const QString person = r.text(kind.personColumn);
        const auto emp = rows.employee(tdm.con(), person);
        if (!emp && !person.isEmpty()) refuse(r, kind.personColumn, QStringLiteral("职员不存在：%1").arg(person));
        draft.setHeader(kind.personColumn, emp.value_or(QString()));
    }
    if (!kind.partnerColumn.isEmpty() && r.has(kind.partnerColumn)) {
        const QString code = r.text(kind.partnerColumn);
        if (!code.isEmpty() && !draft.setPartner(code)) refuse(r, kind.partnerColumn, QStringLiteral("往来单位不存在：%1").arg(code));
    }
    // A warehouse by ID or by name; without either the default warehouse a new bill proposes.
    for (const QString& column : warehouseColumns(kind)) {
        const QString id = r.text(column), name = r.text(nameField(column));
        std::optional<masterdata::WarehouseRef> ck;
        if (!id.isEmpty()) {
            bool ok = false;
            const int n = id.toInt(&ok);
            if (!ok) throw CliError(QStringLiteral("%1：应为仓库 ID").arg(r.where(column)));
            ck = rows.warehouse(tdm.con(), n);
            if (!ck) refuse(r, column, QStringLiteral("仓库不存在：%1").arg(n));
        } else if (!name.isEmpty()) {
            ck = rows.warehouse(tdm.con(), name);
            if (!ck) refuse(r, nameField(column), QStringLiteral("仓库不存在：%1").arg(name));
        } else {
            continue;
        }
        draft.setWarehouse(column, ck->ID, ck->CKName);
    }
    for (const QString& f : {QStringLiteral("dDate"), kDelivDate}) {
        if (!r.has(f) || (f == kDelivDate && r.text(f).isEmpty())) continue;
        const QDate date = QDate::fromString(r.text(f), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) throw CliError(QStringLiteral("%1：日期应写作 yyyy-mm-dd").arg(r.where(f)));
        draft.setHeader(f, date);
    }
    for (const QString& f : billHeaderFields(kind)) {
        if (!r.has(f) || f == kHeaderKind || f == kLines || f == QLatin1String("dDate") || f == kDelivDate || f == kFromOrders
            || f == kind.personColumn
            || f == kind.partnerColumn || warehouseColumns(kind).contains(f) || f.endsWith(QLatin1String("Name")))
            continue;
        if (f == QLatin1String("NotGetMoney"))
            draft.setHeader(f, QVariant::fromValue(Currency::parse(numberField(r, f)).value_or(Currency())));
        else if (f == QLatin1String("BankID")) {
            bool ok = false;
            const int id = r.text(f).toInt(&ok);
            const auto bank = ok ? rows.bank(tdm.con(), id) : std::nullopt;
            if (!bank) refuse(r, f, QStringLiteral("银行帐户不存在：%1").arg(r.text(f)));
            draft.setHeader(f, id);
            draft.setHeader(QStringLiteral("BankName"), bank->BankName);
            draft.setHeader(QStringLiteral("BankCode"), bank->BankCode);
        } else if (f == kind.advanceFlagColumn) {
            const QString v = r.text(f).toLower();
            draft.setHeader(f, v == QLatin1String("true") || v == QLatin1String("1") || v == QStringLiteral("是"));
        } else
            draft.setHeader(f, r.text(f));
    }

    // ---- lines: the open quantities of the orders named, then each line of the record
    // filled from its goods and what the record types over it ----
    if (r.has(kFromOrders)) {
        const QStringList orders = orderCodesOf(r);
        if (orders.isEmpty()) refuse(r, kFromOrders, QStringLiteral("请给出订单编号。"));
        if (const RuleResult filled = bills::fillFromOrders(draft, orders)) refuse(r, kFromOrders, filled.message);
    }
    const QStringList lineFields = billLineFields(kind);
    const QList<InputRecord> lines = r.list(kLines);
    if (!isMoney(kind)) {
        QStringList codes;
        for (const InputRecord& line : lines) codes << line.text(QStringLiteral("SpCode"));
        rows.prefetchGoods(tdm.con(), codes);
        // And their prices for the partner, in one read as well.
        QList<QPair<db::Row, QString>> priced;
        for (const InputRecord& line : lines)
            if (const auto goods = rows.knownGoods(line.text(QStringLiteral("SpCode"))))
                priced << QPair<db::Row, QString>{*goods, line.has(kUnit) ? line.text(kUnit) : QString()};
        if (priced.size() > 1) draft.readPricesAhead(priced);
    }
    QList<int> fromOrder; // the order lines a record line has typed over
    for (InputRecord line : lines) {
        checkColumns(line, lineFields);
        if (isMoney(kind)) {
            fillMoneyLine(tdm, draft, line, rows);
            continue;
        }
        const QString code = line.text(QStringLiteral("SpCode"));
        // A line of goods an order brought in types over that order line (a quantity 0
        // leaves it out of this bill) instead of adding one.
        int taken = -1;
        for (int i = 0; taken < 0 && r.has(kFromOrders) && i < draft.lineCount(); ++i)
            if (!fromOrder.contains(i) && !draft.cell(i, bills::kOrderCode).isEmpty() && draft.cell(i, QStringLiteral("SpCode")) == code) taken = i;
        if (taken >= 0) {
            fromOrder << taken;
            for (const QString& f : lineFields) {
                if (f == QLatin1String("SpCode") || f == kUnit || !line.has(f)) continue;
                const int at = kind.entryIndex(f);
                draft.setCell(taken, f, kind.entryColumns[at - 1].numeric() ? numberField(line, f) : line.text(f));
            }
            continue;
        }
        if (code.isEmpty()) refuse(line, QStringLiteral("SpCode"), kind.texts.incompleteLines);
        const auto goods = rows.goods(tdm.con(), code);
        if (!goods) refuse(line, QStringLiteral("SpCode"), QStringLiteral("商品不存在：%1").arg(code));
        const int index = draft.firstEmptyLine();
        if (const RuleResult filled = draft.fillGoodsInUnit(index, *goods, line.has(kUnit) ? line.text(kUnit) : QString()))
            refuse(line, filled.field == QLatin1String("SpDw") ? kUnit : QStringLiteral("SpCode"), filled.message);
        for (const QString& f : lineFields) {
            if (f == QLatin1String("SpCode") || f == kUnit || !line.has(f)) continue;
            const int at = kind.entryIndex(f);
            draft.setCell(index, f, kind.entryColumns[at - 1].numeric() ? numberField(line, f) : line.text(f));
        }
    }
    for (int i = draft.lineCount() - 1; i >= 0; --i)
        if (fromOrder.contains(i) && Currency::parse(draft.cell(i, QStringLiteral("SpQty"))).value_or(Currency()).isZero()) draft.removeLine(i);
    return draft;
}

void checkBill(const BillDraft& draft, const InputRecord& record, bool yes, const BillDraft::PendingStock* pending, bool override)
{
    Answers answers;
    for (;;) {
        const RuleResult r = draft.check(answers, pending);
        if (r.isOk()) return;
        const QList<InputRecord> lines = record.list(kLines);
        const InputRecord& at = r.line >= 0 && r.line < lines.size() ? lines[r.line] : record;
        const QString field = r.line >= 0 && r.line < lines.size() ? r.field : (r.line >= 0 ? kLines : r.field);
        const bool credit = r.key == money::creditOverrideKey();
        if (r.asks() && (credit ? override : yes)) {
            answers.insert(r.key);
            continue;
        }
        if (r.asks() && credit) throw CliError(QStringLiteral("%1：%2（加 --override 超额审核）").arg(at.where(), r.message), CliError::Refused);
        if (r.asks()) throw CliError(QStringLiteral("%1：%2（加 --yes 回答“是”）").arg(at.where(), r.message), CliError::Refused);
        refuse(at, field, r.message);
    }
}

} // namespace kv::cli
