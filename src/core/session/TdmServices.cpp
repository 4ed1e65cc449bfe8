#include "session/Tdm.h"
#include "db/schema/TableDef.h"

#include "session/StockWarning.h"

#include <QRegularExpression>

namespace kv {

namespace {

// Table and column names reach SQL text only from the program's own lists, in their
// own spelling; the callers' arguments are matched against them without regard to case.
struct Column {
    QString table;
    QString column;
};

struct Name {
    const char* table;
    const char* column;
};

// Record codes: a one-letter prefix and five digits.
constexpr Name kCodeColumns[] = {
    {"ZlSpInfo", "SpCode"}, {"ZlCustom", "CusCode"}, {"ZlEmployee", "EmpCode"},
};

constexpr const char* kClassTables[] = {"ZlSpClass", "ZlCustomClass", "ZlEmployeeClass"};

[[noreturn]] void refuse(const QString& table, const QString& column)
{
    throw db::DbError(QStringLiteral("不允许查询的表或字段：%1.%2").arg(table, column));
}

template <size_t N>
Column knownColumn(const Name (&list)[N], const QString& table, const QString& column)
{
    for (const Name& n : list)
        if (table.compare(QLatin1String(n.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(n.column), Qt::CaseInsensitive) == 0)
            return {QLatin1String(n.table), QLatin1String(n.column)};
    refuse(table, column);
}

// Any column of an account-set table as the schema defines it.
Column accountSetColumn(const QString& table, const QString& column)
{
    for (const db::schema::TableDef& t : db::schema::accountSetTables()) {
        if (t.name.compare(table, Qt::CaseInsensitive) != 0) continue;
        if (const db::schema::ColumnDef* c = t.column(column)) return {t.name, c->name};
        break;
    }
    refuse(table, column);
}

bool isWellFormed(const QString& code, const QString& prefix, int digits)
{
    if (code.size() != prefix.size() + digits || !code.startsWith(prefix)) return false;
    for (qsizetype i = prefix.size(); i < code.size(); ++i)
        if (code[i] < QLatin1Char('0') || code[i] > QLatin1Char('9')) return false;
    return true;
}

// The highest code in the column that is prefix + exactly `digits` decimal digits, or empty.
// Among the codes of that length, the range between prefix+"00000" and prefix+"99999"
// holds every such code in any collation; the codes numbered automatically are indexed by
// length and code, so that codes of other lengths sorting in between (all of S00001..S99999
// between S100000 and S999999) cost nothing. The top row is normally the answer; only when
// a hand-typed code of another shape ("S1234X") sits there is the range searched again
// with the shape test in SQL.
QString highestWellFormed(db::Database& db, const Column& c, const QString& prefix, int digits)
{
    const db::Params range{{QStringLiteral("lo"), prefix + QString(digits, QLatin1Char('0'))},
                           {QStringLiteral("hi"), prefix + QString(digits, QLatin1Char('9'))},
                           {QStringLiteral("len"), int(prefix.size() + digits)}};
    const QString within = QStringLiteral("length(%1)=:len AND %1 BETWEEN :lo AND :hi");
    const QString top = db.scalar((QStringLiteral("SELECT %1 AS MAXNO FROM %2 WHERE ") + within
                                   + QStringLiteral(" ORDER BY %1 DESC LIMIT 1")).arg(c.column, c.table),
                                  range).toString();
    if (top.isEmpty() || isWellFormed(top, prefix, digits)) return top;

    db::Params params = range;
    QString shape;
    if (db.isSqlite()) {
        shape = QStringLiteral("substr(%1,:len-") + QString::number(digits - 1) + QStringLiteral(") GLOB '")
            + QStringLiteral("[0-9]").repeated(digits) + QLatin1Char('\'');
    } else {
        shape = QStringLiteral("%1 ~ :pattern");
        params.insert(QStringLiteral("pattern"),
                      QLatin1Char('^') + QRegularExpression::escape(prefix) + QStringLiteral("[0-9]{%1}$").arg(digits));
    }
    const QString sql = QStringLiteral("SELECT %1 AS MAXNO FROM %2 WHERE ") + within + QStringLiteral(" AND ") + shape
        + QStringLiteral(" ORDER BY %1 DESC LIMIT 1");
    return db.scalar(sql.arg(c.column, c.table), params).toString();
}

// The next code after the highest: five digits, and more once five are used up (S99999 is
// followed by S100000, then S100001), so automatic codes never run out into a duplicate.
QString nextCode(db::Database& db, const Column& c, const QString& prefix)
{
    int digits = 5;
    QString top = highestWellFormed(db, c, prefix, digits);
    while (digits < 12 && top.size() == prefix.size() + digits && top.endsWith(QString(digits, QLatin1Char('9')))) {
        const QString wider = highestWellFormed(db, c, prefix, digits + 1);
        if (wider.isEmpty()) break;
        top = wider;
        ++digits;
    }
    const qlonglong next = top.isEmpty() ? 1 : top.right(digits).toLongLong() + 1;
    return prefix + QStringLiteral("%1").arg(next, digits, 10, QLatin1Char('0'));
}

bool anyBlank(std::initializer_list<const QString*> args)
{
    for (const QString* a : args)
        if (a->trimmed().isEmpty()) return true;
    return false;
}

} // namespace

QString Tdm::GetAutoCode(const QString& tableName, const QString& fieldName, const QString& codeHeader)
{
    if (anyBlank({&tableName, &fieldName, &codeHeader})) return {};
    const Column c = knownColumn(kCodeColumns, tableName.trimmed(), fieldName.trimmed());
    const QString prefix = codeHeader.trimmed();
    return nextCode(con(), c, prefix);
}

QString Tdm::GetBillCode(const QString& tableName, const QString& fieldName, const QString& codeHeader)
{
    if (anyBlank({&tableName, &fieldName, &codeHeader})) return {};
    // Bill numbers (prefix, yyyymmdd, "-", five digits) live in the BillCode column of the
    // bill and record tables; the schema is the list, so a new kind needs no entry here.
    const Column c = accountSetColumn(tableName.trimmed(), fieldName.trimmed());
    if (c.column != QLatin1String("BillCode")) refuse(tableName, fieldName);
    const QString base = codeHeader.trimmed() + app::Clock::today().toString(QStringLiteral("yyyyMMdd"));
    return nextCode(con(), c, base + QLatin1Char('-'));
}

bool Tdm::CheckStock(const QString& spCode, int warehouseId, Currency spQty)
{
    // A null quantity counts as nothing on hand, on both engines.
    return con().exists(QStringLiteral("SELECT SpCount FROM StockInfo WHERE SpCode=:sCode AND StockID=:iID "
                                       "AND COALESCE(SpCount,0)<:sQty LIMIT 1"),
                        {{QStringLiteral("sCode"), spCode.trimmed()}, {QStringLiteral("iID"), warehouseId},
                         {QStringLiteral("sQty"), QVariant::fromValue(spQty)}});
}

Currency Tdm::GetCosPrice(const QString& spCode, int warehouseId)
{
    auto r = con().firstRow(QStringLiteral("SELECT SpCosQty, SpMoney FROM StockInfo WHERE StockID=:iID AND SpCode=:sCode"),
                            {{QStringLiteral("iID"), warehouseId}, {QStringLiteral("sCode"), spCode}});
    if (!r) return {};
    // Currency division rounds to 0.0001 and gives 0 for a zero cost quantity.
    return r->money(QStringLiteral("SpMoney")) / r->money(QStringLiteral("SpCosQty"));
}

QString Tdm::GetDefaultCK()
{
    auto r = con().firstRow(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE CKName=:sName ORDER BY ID LIMIT 1"),
                            {{QStringLiteral("sName"), settings.defaultWarehouse()}});
    if (!r) return {};
    return QString::number(r->integer(QStringLiteral("ID"))) + QLatin1Char(')') + r->rawText(QStringLiteral("CKName"));
}

QString Tdm::GetCKInfo(int ckID)
{
    auto r = con().firstRow(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE ID=:iID"), {{QStringLiteral("iID"), ckID}});
    if (!r) return {};
    return QString::number(r->integer(QStringLiteral("ID"))) + QLatin1Char(')') + r->text(QStringLiteral("CKName"));
}

QString Tdm::GetZlClassCodeAndName(const QString& tableName, int id)
{
    for (const char* table : kClassTables) {
        if (tableName.trimmed().compare(QLatin1String(table), Qt::CaseInsensitive) != 0) continue;
        try {
            auto r = con().firstRow(QStringLiteral("SELECT ClassName FROM %1 WHERE MainID=:iID").arg(QLatin1String(table)),
                                    {{QStringLiteral("iID"), id}});
            if (r) return QString::number(id) + QLatin1Char(')') + r->text(QStringLiteral("ClassName"));
        } catch (const std::exception&) {
            // A lookup for display: nothing found is shown as nothing.
        }
        return {};
    }
    return {};
}

bool Tdm::HaveValue(const QString& tableName, const QString& fieldName, const QString& fieldValue)
{
    const Column c = accountSetColumn(tableName.trimmed(), fieldName.trimmed());
    return con().exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2=:sValue LIMIT 1").arg(c.table, c.column),
                        {{QStringLiteral("sValue"), fieldValue.trimmed()}});
}

bool Tdm::IfShowStockWarning(QList<db::Row>* rows)
{
    QList<db::Row> found = warehouse::stockWarningRows(con());
    const bool any = !found.isEmpty();
    if (rows) *rows = std::move(found);
    return any;
}

QString Tdm::GetIME()
{
    // Input methods belong to the desktop session and are chosen per application by the
    // user, so only the setting can name one.
    return settings.inputMethod().trimmed();
}

Tdm::CaleResult Tdm::CaleField(Currency billMoney, Currency notGetMoney, Currency getedMoney)
{
    const Currency due = billMoney - notGetMoney;
    return {due, due - getedMoney};
}

} // namespace kv
