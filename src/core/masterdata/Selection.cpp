#include "masterdata/Selection.h"

#include "db/schema/TextIndexes.h"

#include <QRegularExpression>

#include <stdexcept>

namespace kv::masterdata {

namespace {

// Any of the columns of the table holds the key; the columns are the program's own.
Condition anyColumnHolds(const QString& table, const QStringList& columns, const QString& key, const db::Dialect& dialect,
                         db::schema::RowsOf rows = db::schema::RowsOf::Subquery)
{
    const db::schema::TextMatch m = db::schema::containsAny(dialect, table, columns, key.trimmed(), QStringLiteral("sKey"), rows);
    return {m.sql, m.params};
}

// The goods and partner conditions stand over goodsSelectionSql and partnerSelectionSql,
// which carry every column the table's text index holds.
constexpr auto kGoodsRows = db::schema::RowsOf::Table;
constexpr auto kPartnerRows = db::schema::RowsOf::Table;

} // namespace

// Every column: the goods conditions name the table's indexed text itself.
QString goodsSelectionSql() { return QStringLiteral("SELECT * FROM ZlSpInfo"); }

// The bank, account and tax number are not shown; they are read so that a search can name
// the table's indexed text itself, which a server reads in one pass of its index.
QString partnerSelectionSql()
{
    return QStringLiteral("SELECT CusCode, CusName, CusMan, CusAddr, CusPhone, CusEmail, CusUrl, CusFax, YsMoney, YfMoney, "
                          "CusState, ClassID, IMCode, CusBank, CusAccNo, CusTaxNo FROM ZlCustom");
}

QString employeeSelectionSql()
{
    return QStringLiteral("SELECT EmpCode, EmpName, EmpSex, EmpPhone, EmpAddr, EmpInDate, EmpNote, EmpState, ClassID, IMCode "
                          "FROM ZlEmployee");
}

QString feeSelectionSql() { return QStringLiteral("SELECT ID, FeeName FROM ZlFeeClass"); }

Condition inUse(MasterKind kind)
{
    switch (kind) {
    case MasterKind::Goods: return {QStringLiteral("SpState=:sState"), {{QStringLiteral("sState"), QStringLiteral("启用")}}};
    case MasterKind::Partner: return {QStringLiteral("CusState=:sState"), {{QStringLiteral("sState"), QStringLiteral("启用")}}};
    case MasterKind::Employee: return {QStringLiteral("EmpState=:sState"), {{QStringLiteral("sState"), QStringLiteral("在职")}}};
    }
    return {};
}

Condition selectionClassFilter(MasterKind kind, int mainId) { return both(inUse(kind), classFilter(kind, mainId)); }

Condition goodsSearch(const QString& key, const db::Dialect& dialect)
{
    if (key.trimmed().isEmpty()) return inUse(MasterKind::Goods);
    Condition text = anyColumnHolds(QStringLiteral("ZlSpInfo"),
                                    {QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpKg"), QStringLiteral("SpSN"),
                                     QStringLiteral("IMCode"), QStringLiteral("SpPinPai"), QStringLiteral("SpColor")},
                                    key, dialect, kGoodsRows);
    // A pack's or case's own barcode, typed or scanned whole, finds its goods too. Only a
    // key that can be a barcode (six letters or digits or more, a digit among them) asks,
    // so that names and short codes are searched as before. On the server the codes are
    // read once (an array, not a subplan per row), so both sides of the OR keep their index.
    static const QRegularExpression barcodeLike(QStringLiteral("^(?=.*[0-9])[0-9A-Za-z]{6,}$"));
    if (!barcodeLike.match(key.trimmed()).hasMatch()) return both(inUse(MasterKind::Goods), text);
    const QString unitGoods = dialect.isSqlite() ? QStringLiteral("SpCode IN (SELECT SpCode FROM ZlSpUnit WHERE UnitSN=:sUnitSN)")
                                                 : QStringLiteral("SpCode = ANY(ARRAY(SELECT SpCode FROM ZlSpUnit WHERE UnitSN=:sUnitSN))");
    text.sql = QStringLiteral("(%1 OR %2)").arg(text.sql, unitGoods);
    text.params.insert(QStringLiteral("sUnitSN"), key.trimmed());
    return both(inUse(MasterKind::Goods), text);
}

Condition partnerSearch(const QString& key, const db::Dialect& dialect)
{
    if (key.trimmed().isEmpty()) return inUse(MasterKind::Partner);
    return both(inUse(MasterKind::Partner),
                anyColumnHolds(QStringLiteral("ZlCustom"),
                               {QStringLiteral("CusCode"), QStringLiteral("CusName"), QStringLiteral("CusMan"),
                                QStringLiteral("CusPhone"), QStringLiteral("CusAddr"), QStringLiteral("IMCode")},
                               key, dialect, kPartnerRows));
}

Condition billGoodsKeyword(const QString& key, const db::Dialect& dialect)
{
    Condition c = anyColumnHolds(QStringLiteral("ZlSpInfo"), {QStringLiteral("IMCode"), QStringLiteral("SpName"), QStringLiteral("SpKg")},
                                 key, dialect, kGoodsRows);
    c.sql = QStringLiteral("(%1) OR SpCode=:sCode").arg(c.sql);
    c.params.insert(QStringLiteral("sCode"), key.trimmed());
    return c;
}

const QList<SearchField>& employeeSearchFields()
{
    static const QList<SearchField> fields = {
        {QStringLiteral("拼音简码"), QStringLiteral("IMCode")}, {QStringLiteral("工号"), QStringLiteral("EmpCode")},
        {QStringLiteral("姓名"), QStringLiteral("EmpName")},    {QStringLiteral("性别"), QStringLiteral("EmpSex")},
        {QStringLiteral("电话"), QStringLiteral("EmpPhone")},   {QStringLiteral("地址"), QStringLiteral("EmpAddr")},
    };
    return fields;
}

Condition employeeSearch(const QString& column, const QString& key, const db::Dialect& dialect)
{
    for (const SearchField& f : employeeSearchFields())
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return both(inUse(MasterKind::Employee), anyColumnHolds(QStringLiteral("ZlEmployee"), {f.column}, key, dialect));
    throw std::invalid_argument("not an employee search field: " + column.toStdString());
}

PriceColumns priceColumnsFor(const QString& billType)
{
    const QString t = billType.trimmed().toUpper();
    if (t == QLatin1String("SX") || t == QLatin1String("CK")) return {false, true};
    if (t == QLatin1String("JH") || t == QLatin1String("RK")) return {true, false};
    return {};
}

Currency stockInWarehouse(db::Database& db, int warehouseId, const QString& code)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT SpCount FROM StockInfo WHERE StockID=:iID AND SpCode=:sCode"),
                                 {{QStringLiteral("iID"), warehouseId}, {QStringLiteral("sCode"), code.trimmed()}});
    return Currency::fromVariant(v);
}

} // namespace kv::masterdata
