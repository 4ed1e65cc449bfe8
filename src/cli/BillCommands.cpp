// korvelta-cli bill ...: bills through the program's own bill engine (the draft's checks,
// save, audit, cancel, delete, load and list of bills/), with the rights and messages of
// the bill windows. The engine writes the operation log.

#include "cli/BillInput.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "bills/BillPosting.h"
#include "bills/BillSearch.h"
#include "bills/BillStore.h"
#include "bills/LineUnits.h"
#include "bills/BillMessages.h"
#include "bills/SaveAndAudit.h"
#include "session/SaleRights.h"
#include "bills/Credit.h"
#include "bills/Orders.h"
#include "db/Row.h"
#include "db/schema/TableDef.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryFile>

namespace kv::cli {

QCommandLineOption billKindOption();

namespace {

using bills::Outcome;

const QCommandLineOption overrideOption(QStringLiteral("override"),
                                        QStringLiteral("超额审核：客户超出信用额度或账期时仍保存、审核（需要“超额审核”权限）。"));
const QCommandLineOption auditOption(QStringLiteral("audit"), QStringLiteral("保存后立即审核（设置 SaveAndSh 为 1 时总是审核）。"));
const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("审核状态：all、audited、unaudited（默认 all）。"),
                                     QStringLiteral("state"), QStringLiteral("all"));
const QCommandLineOption listFromOption(QStringLiteral("from"), QStringLiteral("开始日期 yyyy-mm-dd（默认本月第一天）。"), QStringLiteral("date"));
const QCommandLineOption listToOption(QStringLiteral("to"), QStringLiteral("结束日期 yyyy-mm-dd（默认本月最后一天）。"), QStringLiteral("date"));


const bills::BillKind& tradeKind(const QString& code)
{
    try {
        return bills::billKind(code);
    } catch (const std::invalid_argument&) {
        QStringList codes;
        for (const bills::BillKind& k : bills::billKinds()) codes << k.code;
        throw CliError(QStringLiteral("未知的单据类型：%1（可用：%2）").arg(code, codes.join(QStringLiteral("、"))), CliError::Usage);
    }
}

// The kind whose prefix the number carries ("JH.20261213-00001" is a CKJH).
const bills::BillKind& kindOfCode(const QString& billCode)
{
    if (const bills::BillKind* k = bills::kindOfNumber(billCode)) return *k;
    throw CliError(QStringLiteral("看不出单据 %1 的类型，请用 --kind 指定").arg(billCode), CliError::Usage);
}

const bills::BillKind& kindFor(CommandContext& c, const QString& billCode)
{
    return c.isSet(billKindOption()) ? tradeKind(c.value(billKindOption())) : kindOfCode(billCode);
}

// A row as either engine returns it, in the names and types of the account-set schema
// (PostgreSQL folds names to lower case and returns NUMERIC as text); columns outside the
// table (YMoney, NoPay) keep what the query gave.
// A stored value as the output prints it, by the column's type in the schema.
QVariant printedValue(const db::schema::ColumnDef* column, const QVariant& v)
{
    using T = db::schema::ColumnType;
    if (v.isNull()) return {};
    // A computed text (an order's state) is no amount.
    if (!column && v.metaType().id() == QMetaType::QString && !Currency::parse(v.toString())) return v.toString().trimmed();
    if (!column) return QVariant::fromValue(Currency::fromVariant(v));
    switch (column->type) {
    case T::Money:
    case T::Float: return QVariant::fromValue(Currency::fromVariant(v));
    // SQLite hands whole numbers over as such: no text to make and read back.
    case T::Boolean:
        if (v.metaType().id() == QMetaType::LongLong || v.metaType().id() == QMetaType::Int) return v.toLongLong() != 0;
        return db::toBool(v);
    case T::Integer: {
        if (v.metaType().id() == QMetaType::LongLong || v.metaType().id() == QMetaType::Int) return QVariant(int(v.toLongLong()));
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    // Business dates are stored as the date only.
    case T::DateTime: return dateTimeCell(v, column->name.size() == 5 && column->name.compare(QLatin1String("dDate"), Qt::CaseInsensitive) == 0);
    default: return v.toString().trimmed();
    }
}

// The columns of a result in the names of the schema, each with its definition (null
// for computed ones), looked up once for all rows.
QList<const db::schema::ColumnDef*> columnsOf(const QString& table, const QSqlRecord& record, QStringList* names)
{
    const db::schema::TableDef* def = db::schema::findTable(table);
    QList<const db::schema::ColumnDef*> columns;
    // The lists' computed columns keep their spelling, which the server folds to lower case.
    static const QStringList computed{QStringLiteral("YMoney"), QStringLiteral("NoPay"), QStringLiteral("OrderState"),
                                      QStringLiteral("OrderCode"), QStringLiteral("OrderSH")};
    for (int i = 0; i < record.count(); ++i) {
        const QString field = record.fieldName(i);
        const db::schema::ColumnDef* column = def ? def->column(field) : nullptr;
        columns << column;
        QString name = column ? column->name : field;
        for (const QString& c : computed)
            if (!column && c.compare(field, Qt::CaseInsensitive) == 0) name = c;
        *names << name;
    }
    return columns;
}

void putRow(const QString& table, const db::Row& row, QStringList* keys, QVariantMap* values)
{
    QStringList names;
    const auto columns = columnsOf(table, row.record(), &names);
    for (int i = 0; i < row.count(); ++i) values->insert(names[i], printedValue(columns[i], row.value(i)));
    if (keys) *keys = names;
}

// A goods line's unit as it was entered (Unit, UnitRate, UnitQty, UnitPrice) beside its
// stored columns, whose SpQty is the quantity in base units (also as BaseQty); in place of
// the unit columns the line's statement joins.
void putLineUnit(const db::Row& line, QStringList& columns, QVariantMap& row)
{
    static const QStringList joined{QStringLiteral("UnitName"), QStringLiteral("UnitRate"), QStringLiteral("UnitQty"),
                                    QStringLiteral("UnitPrice"), QStringLiteral("UnitJKPrice")};
    for (const QString& j : joined) {
        for (qsizetype i = columns.size() - 1; i >= 0; --i)
            if (columns[i].compare(j, Qt::CaseInsensitive) == 0) columns.removeAt(i);
        for (auto it = row.begin(); it != row.end();)
            it = it.key().compare(j, Qt::CaseInsensitive) == 0 ? row.erase(it) : std::next(it);
    }
    const bool inUnit = line.has(QStringLiteral("UnitName")) && !line.text(QStringLiteral("UnitName")).isEmpty();
    row.insert(QStringLiteral("Unit"), inUnit ? line.text(QStringLiteral("UnitName")) : line.text(QStringLiteral("SpDw")));
    row.insert(QStringLiteral("UnitRate"), inUnit ? line.integer(QStringLiteral("UnitRate")) : 1);
    const QString qty = QStringLiteral("SpQty");
    row.insert(QStringLiteral("UnitQty"), QVariant::fromValue(Currency::fromVariant(bills::enteredValue(line, qty))));
    if (line.has(QStringLiteral("SpPrice")))
        row.insert(QStringLiteral("UnitPrice"), QVariant::fromValue(Currency::fromVariant(bills::enteredValue(line, QStringLiteral("SpPrice")))));
    row.insert(QStringLiteral("BaseQty"), QVariant::fromValue(line.money(qty)));
    for (const char* c : {"Unit", "UnitRate", "UnitQty", "UnitPrice", "BaseQty"})
        if (row.contains(QString::fromLatin1(c)) && !columns.contains(QString::fromLatin1(c))) columns << QString::fromLatin1(c);
}

// The bill as JSON: every header column, then its lines.
QByteArray billJson(const bills::BillKind& kind, const bills::StoredBill& bill, const QString& orderState = {})
{
    QStringList keys;
    QVariantMap values;
    putRow(kind.code, bill.header, &keys, &values);
    if (kind.order) {
        keys << QStringLiteral("OrderState");
        values.insert(QStringLiteral("OrderState"), orderState);
    }
    Table lines;
    for (const db::Row& line : bill.lines) {
        QVariantMap row;
        putRow(kind.lineTable, line, lines.columns.isEmpty() ? &lines.columns : nullptr, &row);
        if (kind.isGoods()) putLineUnit(line, lines.columns, row);
        lines.rows << row;
    }
    keys << QStringLiteral("lines");
    values.insert(QStringLiteral("lines"), QVariant::fromValue(lines));
    return jsonObject(keys, values);
}

// The list windows' messages for what a refused operation came to.
void refuseUnless(const bills::BillKind& kind, const QString& code, Outcome o, bills::BillAction action,
                  const bills::StockShortage* shortage = nullptr, const bills::BalanceRefusal* refusal = nullptr)
{
    if (o == Outcome::Done) return;
    if (o == Outcome::NotFound) throw CliError(QStringLiteral("找不到%1：%2").arg(kind.name, code), CliError::Refused);
    throw CliError(bills::refusalText(kind, action, o, code, shortage, refusal), CliError::Refused);
}

// The records of the input. JSON (a file or standard input, which is spooled to a
// temporary file first) is read a record at a time, so the file is never held whole; the
// small tables of .csv and .xlsx are read whole.
class BillRecords {
public:
    BillRecords(CommandContext& c, const QString& file) : m_file(file)
    {
        if (file == QLatin1String("-")) {
            std::unique_ptr<QIODevice> in = c.stdinDevice();
            if (!m_spool.open()) throw CliError(QStringLiteral("无法建立临时文件：%1").arg(m_spool.errorString()));
            for (QByteArray chunk = in->read(kChunk); !chunk.isEmpty(); chunk = in->read(kChunk))
                if (m_spool.write(chunk) != chunk.size()) throw CliError(QStringLiteral("无法写入临时文件：%1").arg(m_spool.errorString()));
            m_spool.flush();
        } else if (QFileInfo(file).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) != 0) {
            m_whole = readRecords(file);
            return;
        } else if (!QFileInfo(file).isFile()) {
            throw CliError(QStringLiteral("%1：文件不存在").arg(file));
        }
        m_streamed = true;
    }

    // Calls fn with each record in order; the first pass also refuses an input without any.
    void forEach(const std::function<void(const InputRecord&)>& fn)
    {
        if (!m_streamed) {
            for (const InputRecord& r : m_whole) fn(r);
            return;
        }
        QFile f(m_spool.isOpen() ? m_spool.fileName() : m_file);
        if (!f.open(QIODevice::ReadOnly)) throw CliError(QStringLiteral("%1：无法读取文件：%2").arg(m_file, f.errorString()));
        JsonRecordStream records(m_file, f);
        int n = 0;
        while (const std::optional<InputRecord> r = records.next()) {
            fn(*r);
            ++n;
        }
        if (n == 0) throw CliError(QStringLiteral("%1：文件中没有记录").arg(m_file));
    }

private:
    static constexpr qint64 kChunk = 64 * 1024;
    QString m_file;
    QTemporaryFile m_spool;
    bool m_streamed = false;
    QList<InputRecord> m_whole;
};

void createBills(CommandContext& c)
{
    Session& s = c.session();
    BillRecords records(c, c.args[0]);
    const bool audit = c.isSet(auditOption) || s.tdm().settings.saveAndAudit();
    const bool override = c.isSet(overrideOption);
    if (override) s.require(QStringLiteral("mmSXCH"), QString::fromLatin1(admin::kCreditOverride));

    BillLookups lookups;
    const auto draftOf = [&](const InputRecord& r) -> std::pair<const bills::BillKind*, bills::BillDraft> {
        QString kindCode = r.text(QStringLiteral("kind"));
        if (kindCode.isEmpty()) kindCode = c.value(billKindOption());
        if (kindCode.isEmpty()) throw CliError(QStringLiteral("%1：请给出单据类型（字段 kind 或 --kind）").arg(r.where()), CliError::Usage);
        const bills::BillKind& kind = tradeKind(kindCode);
        s.require(kind.menuItem, QStringLiteral("btnAdd"));
        if (audit) s.require(kind.menuItem, QStringLiteral("btnSh"));
        return {&kind, billFromRecord(s.tdm(), kind, r, &lookups)};
    };

    // One pass, in one transaction: each record is turned into a bill once, checked as the
    // entry window checks it, then saved and audited through the window's save-and-audit
    // (saveAndAudit), where a refused audit would keep the saved bill unaudited. Here a
    // refusal of any record, of its checks (every question answered by --yes, or refusing),
    // of what the audit alone can refuse (a settlement, negative stock, a total out of
    // range) or a failure of the database rolls the whole file back and leaves no bill
    // behind, not even an unaudited one. Audited one after another, the bills before a
    // record have moved the stock it is checked against. The numbers are printed once
    // every bill is stored.
    QStringList codes;
    {
        db::Transaction tx = s.db().transaction();
        records.forEach([&](const InputRecord& r) {
            const auto [kind, draft] = draftOf(r);
            checkBill(draft, r, c.prompter.answerYes(), nullptr, override);
            try {
                // Delivering an order past its quantity is a question, answered by --yes.
                const bills::SaveAndAuditResult result =
                    bills::saveAndAudit(s.tdm(), *kind, draft.toBill(), true, audit, c.prompter.answerYes());
                if (result.audit.refusal.reason == bills::BalanceRefusal::Reason::OverDelivered)
                    throw CliError(QStringLiteral("%1（加 --yes 回答“是”）")
                                       .arg(bills::overDeliveryQuestion(s.db(), *kind, result.save.billCode).message),
                                   CliError::Refused);
                const QString& code = result.save.billCode;
                refuseUnless(*kind, code, result.save.outcome, bills::BillAction::Save, nullptr, &result.save.refusal);
                refuseUnless(*kind, code, result.audit.outcome, bills::BillAction::Audit, &result.audit.shortage, &result.audit.refusal);
                codes << code;
            } catch (const CliError& e) {
                throw CliError(QStringLiteral("%1：%2（没有保存任何单据）").arg(r.where(), e.message()), e.code());
            } catch (const db::DbError& e) {
                throw CliError(QStringLiteral("%1：保存失败（没有保存任何单据）：%2").arg(r.where(), e.message()));
            }
        });
        try {
            tx.commit();
        } catch (const db::DbError& e) {
            throw CliError(QStringLiteral("保存失败（没有保存任何单据）：%1").arg(e.message()));
        }
    }
    for (const QString& code : codes) c.say(code);
}

void showBill(CommandContext& c)
{
    Session& s = c.session();
    const QString code = c.args[0].trimmed();
    const bills::BillKind& kind = kindFor(c, code);
    s.require(kind.menuItem, QStringLiteral("btnView"));
    const auto bill = bills::loadBill(s.db(), kind, code);
    if (!bill) refuseUnless(kind, code, Outcome::NotFound, bills::BillAction::Save);
    const auto state = kind.order ? bills::orderState(s.db(), kind, code) : std::nullopt;
    c.say(QString::fromUtf8(billJson(kind, *bill, state ? bills::orderStateText(*state) : QString())));
}

// audit, cancel and delete: one stored bill, one rule, one log line.
void changeBill(CommandContext& c, const QString& action)
{
    Session& s = c.session();
    const QString code = c.args[0].trimmed();
    const bills::BillKind& kind = kindFor(c, code);
    const QString control = action == QLatin1String("audit")    ? QStringLiteral("btnSh")
                            : action == QLatin1String("cancel") ? QStringLiteral("btnNoSh")
                                                                : QStringLiteral("btnDel");
    s.require(kind.menuItem, control);
    const QString who = s.tdm().currentOperator.name;
    db::Transaction tx = s.db().transaction();
    Outcome o;
    QString done;
    bills::BillAction what;
    bills::StockShortage shortage;
    bills::BalanceRefusal refusal;
    const bills::PostingRules rules{s.tdm().settings.forbidNegativeStock(), &shortage, &refusal, c.prompter.answerYes()};
    if (action == QLatin1String("audit")) {
        const bool override = c.isSet(overrideOption);
        if (override) s.require(QStringLiteral("mmSXCH"), QString::fromLatin1(admin::kCreditOverride));
        const Answers answers = override ? Answers{money::creditOverrideKey()} : Answers{};
        if (const RuleResult r = money::checkCreditAtAudit(s.tdm(), kind, code, answers))
            throw CliError(r.asks() ? r.message + QStringLiteral("（加 --override 超额审核）") : r.message, CliError::Refused);
        o = bills::auditBill(s.db(), kind, code, who, rules);
        done = kind.texts.auditDone;
        what = bills::BillAction::Audit;
    } else if (action == QLatin1String("cancel")) {
        o = bills::cancelAudit(s.db(), kind, code, who, rules);
        done = kind.texts.cancelDone;
        what = bills::BillAction::Cancel;
    } else {
        o = bills::deleteBill(s.db(), kind, code, who);
        done = QStringLiteral("单据已删除。");
        what = bills::BillAction::Delete;
    }
    if (o == Outcome::BalanceRefused && refusal.reason == bills::BalanceRefusal::Reason::OverDelivered)
        throw CliError(QStringLiteral("%1（加 --yes 回答“是”）").arg(bills::overDeliveryQuestion(s.db(), kind, code).message), CliError::Refused);
    refuseUnless(kind, code, o, what, &shortage, &refusal);
    tx.commit();
    c.say(done);
}

void listBills(CommandContext& c)
{
    Session& s = c.session();
    const bills::BillKind& kind = tradeKind(c.args[0]);
    s.require(kind.menuItem);
    const bills::Period month = bills::monthOf(app::Clock::today());
    bills::TSearchObj f;
    f.beginDate = c.isSet(listFromOption) ? c.value(listFromOption) : app::dateText(month.begin);
    f.endDate = c.isSet(listToOption) ? c.value(listToOption) : app::dateText(month.end);
    const QString state = c.value(stateOption);
    if (state == QLatin1String("audited")) f.state = bills::TBillState::bsComfir;
    else if (state == QLatin1String("unaudited")) f.state = bills::TBillState::bsCancel;
    else if (state != QLatin1String("all")) throw CliError(QStringLiteral("--state 只能是 all、audited 或 unaudited"), CliError::Usage);
    bills::BillListQuery q;
    try {
        q = bills::billListQuery(kind, f, s.db().dialect());
    } catch (const std::invalid_argument& e) {
        throw CliError(QString::fromUtf8(e.what()), CliError::Usage);
    }
    QSqlQuery rows = s.db().cursor(q.sql(), q.params);
    QStringList names;
    const auto columns = columnsOf(kind.code, rows.record(), &names);
    TableWriter out(c.io.out, names, c.format());
    QVariantList values(columns.size());
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i) values[i] = printedValue(columns[i], rows.value(i));
        out.row(values);
    }
    out.finish();
}

} // namespace

const bills::BillKind& kindOfBill(CommandContext& c, const QString& billCode)
{
    return kindFor(c, billCode);
}

QList<Command> billCommands()
{
    const QString kindHelp = QStringLiteral("单据类型由单据编号的前缀得出，也可用 --kind 指定。");
    return {
        {QStringLiteral("bill"), QStringLiteral("create"), QStringLiteral("<file>"),
         QStringLiteral("从 JSON 文件（“-”为标准输入；一个对象、对象数组或连续的多个对象）开具单据：表头字段用列名，"
                        "lines 为明细数组（SpCode 及录入表格可填的列：SpQty、SpPrice、JK、SpNote；盘点单 SpPDQty），kind 为单据类型（商品单据和订单）；"
                        "销售出库单、采购入库单可用 FromOrders 给出订单编号数组，取其未执行数量为明细（lines 中同一商品的行改写该订单行的数量，0 为不取）。先检查全部单据，"
                        "有一张不对就一张也不写；然后全部单据在一个事务中保存（和审核），有一张不能保存或审核就一张也不保存；全部保存后输出编号。"),
         {billKindOption(), auditOption, overrideOption}, createBills},
        {QStringLiteral("bill"), QStringLiteral("show"), QStringLiteral("<billcode>"),
         QStringLiteral("以 JSON 输出单据的表头和明细。") + kindHelp, {billKindOption()}, showBill},
        {QStringLiteral("bill"), QStringLiteral("audit"), QStringLiteral("<billcode>"), QStringLiteral("审核单据，过账到库存。") + kindHelp,
         {billKindOption(), overrideOption}, [](CommandContext& c) { changeBill(c, QStringLiteral("audit")); }},
        {QStringLiteral("bill"), QStringLiteral("cancel"), QStringLiteral("<billcode>"),
         QStringLiteral("取消单据的审核（去审），冲回库存；已有收付款的单据不能去审。") + kindHelp, {billKindOption()},
         [](CommandContext& c) { changeBill(c, QStringLiteral("cancel")); }},
        {QStringLiteral("bill"), QStringLiteral("delete"), QStringLiteral("<billcode>"), QStringLiteral("删除未审核的单据。") + kindHelp,
         {billKindOption()}, [](CommandContext& c) { changeBill(c, QStringLiteral("delete")); }},
        {QStringLiteral("bill"), QStringLiteral("list"), QStringLiteral("<kind>"),
         QStringLiteral("列出一段时间内某类单据的表头（默认本月）。"), {listFromOption, listToOption, stateOption, formatOption()},
         listBills},
    };
}

} // namespace kv::cli
