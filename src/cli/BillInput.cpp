#include "cli/BillInput.h"

#include "cli/CliError.h"
#include "common/TextHelpers.h"
#include "trade/LineMath.h"
#include "trade/TradeTexts.h"

#include <QHash>
#include <QSet>

namespace kv::cli {

using trade::Bill;
using trade::BillKind;
using trade::BillLine;

namespace {

const QString kHeaderKind = QStringLiteral("kind");
const QString kLines = QStringLiteral("lines");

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

void requireTradeKind(const BillKind& kind)
{
    if (kind.family != trade::BillFamily::Trade)
        throw CliError(QStringLiteral("命令行目前可以开具采购入库、采购退货、销售出库和销售退货单（CKJH、CKTH、SXCH、SXTH），不能开具%1。")
                           .arg(kind.name),
                       CliError::Usage);
}

} // namespace

QStringList billHeaderFields(const BillKind& kind)
{
    requireTradeKind(kind);
    // Partner texts (name, address, phone, contact) come with the partner, as the picker fills them.
    QStringList out{kHeaderKind, kLines, QStringLiteral("dDate"), kind.personColumn, kind.noteColumn, kind.partnerColumn,
                    QStringLiteral("CKid"), QStringLiteral("CKName"), QStringLiteral("GetPay"), QStringLiteral("DBillCode"),
                    QStringLiteral("FpCode"), QStringLiteral("NotGetMoney")};
    return out;
}

QStringList billLineFields(const BillKind& kind)
{
    requireTradeKind(kind);
    return {QStringLiteral("SpCode"), QStringLiteral("SpQty"), QStringLiteral("SpPrice"), QStringLiteral("JK"), QStringLiteral("SpNote")};
}

std::optional<db::Row> BillLookups::row(db::Database& db, const QString& sql, const db::Params& params)
{
    QString key = sql;
    for (auto it = params.cbegin(); it != params.cend(); ++it) key += QLatin1Char('\x1f') + it.value().toString();
    auto it = m_rows.constFind(key);
    if (it == m_rows.cend()) it = m_rows.insert(key, db.firstRow(sql, params));
    return *it;
}

Bill billFromRecord(Tdm& tdm, const BillKind& kind, const InputRecord& input, BillLookups* lookups)
{
    BillLookups local;
    BillLookups& rows = lookups ? *lookups : local;
    struct Reader {
        BillLookups& rows;
        db::Database& db;
        std::optional<db::Row> firstRow(const QString& sql, const db::Params& params) { return rows.row(db, sql, params); }
    } db{rows, tdm.con()};
    requireTradeKind(kind);
    const trade::TradeTexts& msg = trade::tradeTexts(kind.code);
    InputRecord r = input;
    checkColumns(r, billHeaderFields(kind));
    Bill bill;

    // ---- header, in the order of CheckInput ----
    const QString person = r.has(kind.personColumn) ? r.text(kind.personColumn) : tdm.settings.str(QStringLiteral("DefaultEmp")).trimmed();
    if (person.isEmpty()) refuse(r, kind.personColumn, QStringLiteral("请选择经手人。"));
    // The employee picker hands over a name; an employee's number is accepted too.
    const auto emp = db.firstRow(QStringLiteral("SELECT EmpName FROM ZlEmployee WHERE EmpName=:s OR EmpCode=:s ORDER BY EmpCode LIMIT 1"),
                                 {{QStringLiteral("s"), person}});
    if (!emp) refuse(r, kind.personColumn, QStringLiteral("职员不存在：%1").arg(person));
    bill.header.insert(kind.personColumn, emp->text(QStringLiteral("EmpName")));

    const QString partnerCode = r.text(kind.partnerColumn);
    if (partnerCode.isEmpty()) refuse(r, kind.partnerColumn, msg.noPartner);
    const auto partner = db.firstRow(
        QStringLiteral("SELECT CusCode, CusName, CusAddr, CusPhone, CusMan, CusPrice, CusState FROM ZlCustom WHERE CusCode=:sCode"),
        {{QStringLiteral("sCode"), partnerCode}});
    if (!partner) refuse(r, kind.partnerColumn, QStringLiteral("往来单位不存在：%1").arg(partnerCode));
    bill.header.insert(kind.partnerColumn, partner->text(QStringLiteral("CusCode")));
    bill.header.insert(kind.partnerNameColumn, partner->text(QStringLiteral("CusName")));
    bill.header.insert(QStringLiteral("UnitAddr"), partner->text(QStringLiteral("CusAddr")));
    bill.header.insert(QStringLiteral("UnitPhone"), partner->text(QStringLiteral("CusPhone")));
    bill.header.insert(QStringLiteral("UnitMan"), partner->text(QStringLiteral("CusMan")));
    const QString partnerJk = partner->money(QStringLiteral("CusPrice")).toString();

    // The warehouse by ID or name; without either the default warehouse a new bill proposes.
    std::optional<db::Row> ck;
    const QString ckId = r.text(QStringLiteral("CKid")), ckName = r.text(QStringLiteral("CKName"));
    if (!ckId.isEmpty()) {
        bool ok = false;
        const int id = ckId.toInt(&ok);
        if (!ok) throw CliError(QStringLiteral("%1：应为仓库 ID").arg(r.where(QStringLiteral("CKid"))));
        ck = db.firstRow(QStringLiteral("SELECT ID FROM ZlCKInfo WHERE ID=:iID"), {{QStringLiteral("iID"), id}});
        if (!ck) refuse(r, QStringLiteral("CKid"), QStringLiteral("仓库不存在：%1").arg(id));
    } else if (!ckName.isEmpty()) {
        ck = db.firstRow(QStringLiteral("SELECT ID FROM ZlCKInfo WHERE CKName=:s ORDER BY ID LIMIT 1"), {{QStringLiteral("s"), ckName}});
        if (!ck) refuse(r, QStringLiteral("CKName"), QStringLiteral("仓库不存在：%1").arg(ckName));
    } else if (const int id = GetLeadID(tdm.GetDefaultCK()); id > 0) {
        ck = db.firstRow(QStringLiteral("SELECT ID FROM ZlCKInfo WHERE ID=:iID"), {{QStringLiteral("iID"), id}});
    }
    if (!ck) refuse(r, QStringLiteral("CKid"), msg.noWarehouse);
    const int warehouse = ck->integer(QStringLiteral("ID"));
    bill.header.insert(QStringLiteral("CKid"), warehouse);

    QDate date = app::Clock::today();
    if (r.has(QStringLiteral("dDate"))) {
        date = QDate::fromString(r.text(QStringLiteral("dDate")), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) throw CliError(QStringLiteral("%1：日期应写作 yyyy-mm-dd").arg(r.where(QStringLiteral("dDate"))));
    }
    bill.header.insert(QStringLiteral("dDate"), date);
    for (const QString& f : {kind.noteColumn, QStringLiteral("GetPay"), QStringLiteral("DBillCode"), QStringLiteral("FpCode")})
        bill.header.insert(f, r.text(f));
    const QString discount = numberField(r, QStringLiteral("NotGetMoney"));
    bill.header.insert(QStringLiteral("NotGetMoney"), QVariant::fromValue(Currency::parse(discount).value_or(Currency())));

    // ---- lines, as FillSpToGrid fills them and the grid works them out ----
    const bool jh = kind.kindText == QLatin1String("JH");
    const bool sales = kind.kindText == QLatin1String("SX") || kind.kindText == QLatin1String("ST");
    const bool costPrice = tdm.settings.integer(QStringLiteral("IfCosPrice")) == 1;
    const QString priceFormat = tdm.settings.str(QStringLiteral("PriceSet"));
    const QString moneyFormat = tdm.settings.str(QStringLiteral("MoneySet"));
    QSet<QString> seen;
    const QList<InputRecord> lines = r.list(kLines);
    if (lines.isEmpty()) refuse(r, kLines, msg.incompleteLines);
    int sh = 0;
    for (InputRecord line : lines) {
        checkColumns(line, billLineFields(kind));
        const QString code = line.text(QStringLiteral("SpCode"));
        if (code.isEmpty()) refuse(line, QStringLiteral("SpCode"), msg.incompleteLines);
        const auto goods = db.firstRow(
            QStringLiteral("SELECT SpCode, SpName, SpColor, SpKg, SpDw, SpPrice, SpOutPrice, SpNote, SpState FROM ZlSpInfo WHERE SpCode=:sCode"),
            {{QStringLiteral("sCode"), code}});
        if (!goods) refuse(line, QStringLiteral("SpCode"), QStringLiteral("商品不存在：%1").arg(code));
        if (seen.contains(goods->text(QStringLiteral("SpCode"))))
            refuse(line, QStringLiteral("SpCode"), QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码：") + code);
        seen.insert(goods->text(QStringLiteral("SpCode")));

        Currency reference = goods->money(QStringLiteral("SpPrice"));
        if (jh && costPrice) reference = tdm.GetCosPrice(goods->text(QStringLiteral("SpCode")), warehouse);
        const QString defaultPrice = (sales ? goods->money(QStringLiteral("SpOutPrice")) : reference).toString();
        const QString qty = line.has(QStringLiteral("SpQty")) ? numberField(line, QStringLiteral("SpQty")) : QStringLiteral("1");
        const QString price = line.has(QStringLiteral("SpPrice")) ? numberField(line, QStringLiteral("SpPrice")) : defaultPrice;
        const QString jk = line.has(QStringLiteral("JK")) ? numberField(line, QStringLiteral("JK")) : partnerJk;
        if (qty.isEmpty() || price.isEmpty() || jk.isEmpty()) refuse(line, QStringLiteral("SpQty"), msg.incompleteLines);

        const trade::DiscountedLine d = trade::discountedLine(qty, price, jk, priceFormat, moneyFormat);
        BillLine b;
        b.SH = ++sh;
        b.values = {{QStringLiteral("SpCode"), goods->text(QStringLiteral("SpCode"))},
                    {QStringLiteral("SpName"), goods->text(QStringLiteral("SpName"))},
                    {QStringLiteral("SpColor"), goods->text(QStringLiteral("SpColor"))},
                    {QStringLiteral("SpKg"), goods->text(QStringLiteral("SpKg"))},
                    {QStringLiteral("SpDw"), goods->text(QStringLiteral("SpDw"))},
                    {QStringLiteral("SpQty"), QVariant::fromValue(*Currency::parse(qty))},
                    {QStringLiteral("SpPrice"), QVariant::fromValue(*Currency::parse(price))},
                    {QStringLiteral("JK"), QVariant::fromValue(*Currency::parse(jk))},
                    {QStringLiteral("JKPrice"), QVariant::fromValue(trade::cellNumber(d.jkPrice))},
                    {QStringLiteral("SpMoney"), QVariant::fromValue(trade::cellNumber(d.amount))},
                    {QStringLiteral("SpNote"), line.has(QStringLiteral("SpNote")) ? line.text(QStringLiteral("SpNote"))
                                                                                  : goods->text(QStringLiteral("SpNote"))}};
        bill.lines << b;
    }
    return bill;
}

} // namespace kv::cli
