#include "maintenance/Initialisation.h"

#include "maintenance/BalanceRebuild.h"
#include "maintenance/KeptBooks.h"
#include "admin/Maintenance.h"
#include "session/SysLog.h"
#include "bills/BillKind.h"
#include "db/SqliteBackup.h"
#include "session/Tdm.h"
#include "money/BankBalances.h"
#include "warehouse/StockRebuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv::admin {

namespace {

InitRow row(const char* table, const char* description) { return {QString::fromLatin1(table), QString::fromUtf8(description)}; }

// A column of another table that names rows of a master table by its key.
struct Use {
    QString table;  // the table holding the reference (a line table counts with its header)
    QString column;
};

struct MasterUses {
    QString master;
    QString key;
    QList<Use> uses;
};

// Which rows keep a master or class row in use. Texts copied into the bills (handler
// names, colours, fee names) are the bill's own and keep nothing in use.
QList<MasterUses> masterUses()
{
    QList<MasterUses> out{
        {QStringLiteral("ZlSpClass"), QStringLiteral("MainID"), {{QStringLiteral("ZlSpInfo"), QStringLiteral("ClassID")}}},
        {QStringLiteral("ZlCustomClass"), QStringLiteral("MainID"), {{QStringLiteral("ZlCustom"), QStringLiteral("ClassID")}}},
        {QStringLiteral("ZlEmployeeClass"), QStringLiteral("MainID"), {{QStringLiteral("ZlEmployee"), QStringLiteral("ClassID")}}},
        {QStringLiteral("ZlCKInfo"), QStringLiteral("ID"), {{QStringLiteral("StockInfo"), QStringLiteral("StockID")}}},
        {QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), {{QStringLiteral("StockInfo"), QStringLiteral("SpCode")}}},
        {QStringLiteral("ZlCustom"), QStringLiteral("CusCode"),
         {{QStringLiteral("YSYFMoney"), QStringLiteral("CusCode")}, {QStringLiteral("ZlInitMoney"), QStringLiteral("UnitCode")}}},
        {QStringLiteral("ZlBank"), QStringLiteral("iID"), {{QStringLiteral("YSYFMoney"), QStringLiteral("BankID")}}},
    };
    auto find = [&out](const char* master) -> MasterUses& {
        for (MasterUses& m : out)
            if (m.master == QLatin1String(master)) return m;
        return out.first();
    };
    for (const bills::BillKind& kind : bills::billKinds()) {
        QStringList warehouses;
        for (const bills::StockPosting& p : kind.postings)
            if (!warehouses.contains(p.warehouseColumn)) warehouses << p.warehouseColumn;
        for (const QString& w : warehouses) find("ZlCKInfo").uses << Use{kind.code, w};
        if (kind.isGoods()) find("ZlSpInfo").uses << Use{kind.lineTable, QStringLiteral("SpCode")};
        if (!kind.partnerColumn.isEmpty()) find("ZlCustom").uses << Use{kind.code, kind.partnerColumn};
        if (kind.family == bills::BillFamily::Settle || kind.family == bills::BillFamily::Fee)
            find("ZlBank").uses << Use{kind.code, QStringLiteral("BankID")};
    }
    return out;
}

// The header of a line table ("CKJH" for "CKJH_2"); the table itself otherwise.
QString headerOf(const QString& table)
{
    for (const bills::BillKind& kind : bills::billKinds())
        if (kind.lineTable == table) return kind.code;
    return table;
}

QString descriptionOf(const QString& table)
{
    for (const InitRow& r : initialisationRows())
        if (r.table.compare(table, Qt::CaseInsensitive) == 0) return r.description.mid(2); // "清空商品资料表" → "商品资料表"
    return table;
}

// Settled amounts, advance and bank balances ("更新余额") and stock ("核算库存", "核算成本")
// as the audited bills explain them, inside the caller's transaction.
void rebuildBooks(db::Database& db, const QString& who)
{
    rebuildSettledAmounts(db);
    rebuildAdvanceBalances(db);
    money::rebuildBankMoney(db, who);
    warehouse::rebuildStockCounts(db, who);
    warehouse::rebuildStockCost(db, who);
}

} // namespace

const QList<InitRow>& initialisationRows()
{
    static const QList<InitRow> rows{
        row("ZlEmployeeClass", "清空职员分类表"), row("ZlCustomClass", "清空往来单位分类表"), row("ZlSpClass", "清空商品分类表"),
        row("ZlSpColor", "清空商品颜色表"),       row("ZlSpKg", "清空商品规格表"),           row("ZlSpPinPai", "清空商品品牌表"),
        row("ZlCkInfo", "清空仓库信息表"),        row("ZlEmployee", "清空职员信息表"),       row("ZlCustom", "清空往来单位表"),
        row("ZlSpClass", "清空商品类别表"),       row("ZlSpInfo", "清空商品资料表"),         row("ZlFeeClass", "清空费用项目类别表"),
        row("ZlBank", "清空银行帐户信息表"),      row("StockInfo", "清空库存表"),            row("ZlInitMoney", "清空期初账款表"),
        row("YSYFMoney", "清空预收预付款表"),     row("CKJH", "清空采购入库表"),             row("CKTH", "清空采购退货表"),
        row("SXCH", "清空销售出库表"),            row("SXTH", "清空销售退货表"),             row("SPRK", "清空其它入库表"),
        row("SPCK", "清空其它出库表"),            row("KCPD", "清空库存盘点表"),             row("CKDB", "清空仓库调拨表"),
        row("SRDJ", "清空收入单据表"),            row("ZCDJ", "清空支出单据表"),             row("SXSK", "清空销售收款表"),
        row("JHFK", "清空采购付款表"),            row("XSDD", "清空销售订单表"),             row("CGDD", "清空采购订单表"),
    };
    return rows;
}

RuleResult initialiseAccountSet(Tdm& tdm, const QStringList& tables, const Answers& answers, InitOutcome* out)
{
    if (!answers.contains(QStringLiteral("init")))
        return RuleResult::ask(QStringLiteral("init"),
                               QStringLiteral("是否真的要执行系统初始化\\清除所有系统数据操作，系统初始化后，数据将不能再恢复，继续吗？"));
    if (tables.isEmpty()) return RuleResult::refuse(QString(), QStringLiteral("至少要选中列表中的一个项目。"));
    // Only the list's own names reach the statements, in the list's spelling; the list's
    // order reversed empties bills before the records they name.
    QStringList chosen;
    for (const QString& t : tables) {
        bool known = false;
        for (const InitRow& r : initialisationRows()) known = known || r.table.compare(t.trimmed(), Qt::CaseInsensitive) == 0;
        if (!known) return RuleResult::refuse(QString(), QStringLiteral("不能清空表 %1。").arg(t));
    }
    for (auto it = initialisationRows().crbegin(); it != initialisationRows().crend(); ++it)
        for (const QString& t : tables)
            if (it->table.compare(t.trimmed(), Qt::CaseInsensitive) == 0 && !chosen.contains(it->table)) chosen << it->table;
    auto isChosen = [&chosen](const QString& table) { return chosen.contains(headerOf(table), Qt::CaseInsensitive); };

    db::Database& db = tdm.con();
    InitOutcome outcome;
    if (db.isSqlite()) {
        // Whatever is emptied can be brought back from this copy.
        outcome.backup = freeBackupPath(tdm, QStringLiteral("初始化前"), app::Clock::now());
        QDir().mkpath(QFileInfo(outcome.backup).absolutePath());
        try {
            db::backupSqliteTo(db, outcome.backup);
        } catch (const db::DbError& e) {
            return RuleResult::refuse(QString(), QStringLiteral("系统初始化没有执行：无法先备份当前账套：") + e.message());
        }
    }

    db::Transaction t(db);
    for (const MasterUses& m : masterUses()) {
        if (!chosen.contains(m.master, Qt::CaseInsensitive)) continue;
        for (const Use& u : m.uses) {
            if (isChosen(u.table)) continue;
            if (!db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IN (SELECT %3 FROM %4) LIMIT 1").arg(u.table, u.column, m.key, m.master)))
                continue;
            if (!outcome.backup.isEmpty()) QFile::remove(outcome.backup);
            return RuleResult::refuse(m.master, QStringLiteral("不能清空%1：%2中还有记录在使用它，请一并选中后再清除。")
                                                        .arg(descriptionOf(m.master), descriptionOf(headerOf(u.table))));
        }
    }
    const QString who = tdm.currentOperator.name;
    // The books are made what the audited bills explain before and after the tables are
    // emptied. What is not ticked keeps its figures: what the emptied bills explained of the
    // stock and of the advance and bank balances is carried over as opening records.
    rebuildBooks(db, who);
    const auto kept = [&chosen](const char* table) { return !chosen.contains(QString::fromLatin1(table), Qt::CaseInsensitive); };
    const KeptBooks books = readKeptBooks(db, kept("StockInfo"), kept("ZlCustom"), kept("ZlBank"));
    for (const QString& table : chosen) {
        for (const bills::BillKind& kind : bills::billKinds()) {
            if (kind.code != table) continue;
            db.exec(QStringLiteral("DELETE FROM %1").arg(kind.lineTable));
            // The units lines were entered in go with them: each kind's numbers have a prefix of their own.
            if (kind.isGoods())
                db.exec(QStringLiteral("DELETE FROM BillUnit WHERE BillCode LIKE :sPrefix"), {{QStringLiteral("sPrefix"), kind.prefix + QLatin1Char('%')}});
            // So do the links of its lines to orders, and of other bills' lines to its orders.
            if (!kind.orderKind.isEmpty() || kind.order)
                db.exec(QStringLiteral("DELETE FROM BillOrderLink WHERE %1 LIKE :sPrefix").arg(kind.order ? QStringLiteral("OrderCode") : QStringLiteral("BillCode")),
                        {{QStringLiteral("sPrefix"), kind.prefix + QLatin1Char('%')}});
        }
        // A goods' further units are part of its record.
        if (table.compare(QLatin1String("ZlSpInfo"), Qt::CaseInsensitive) == 0) db.exec(QStringLiteral("DELETE FROM ZlSpUnit"));
        db.exec(QStringLiteral("DELETE FROM %1").arg(table));
    }
    rebuildBooks(db, who);
    carryKeptBooks(tdm, books);
    writeSysLog(db, who, QStringLiteral("系统初始化：清空 ") + chosen.join(QLatin1Char(',')));
    t.commit();
    outcome.emptied = chosen;
    if (out) *out = outcome;
    return RuleResult::ok();
}

} // namespace kv::admin
