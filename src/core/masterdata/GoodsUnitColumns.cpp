#include "masterdata/GoodsUnitColumns.h"

namespace kv::masterdata {

namespace {

// The parts of one unit, in column order: suffix of the column, of the caption, the
// ZlSpUnit column it reads and how it shows.
struct Part {
    const char* column;
    const char* caption;
    const char* stored;
    grid::ColumnKind kind;
};

constexpr Part kParts[] = {{"", "", "UnitName", grid::ColumnKind::Text},
                           {"Rate", "换算", "UnitRate", grid::ColumnKind::Integer},
                           {"SN", "条码", "UnitSN", grid::ColumnKind::Text},
                           {"Price", "进价", "SpPrice", grid::ColumnKind::Price},
                           {"OutPrice", "售价", "SpOutPrice", grid::ColumnKind::Price}};
constexpr int kPartCount = int(std::size(kParts));

// The base unit is the first; the further units are numbered from 2.
QString unitColumn(int unit, const Part& p) { return QStringLiteral("Unit%1").arg(unit + 2) + QString::fromLatin1(p.column); }

} // namespace

const QList<UnitColumn>& goodsUnitColumns()
{
    static const QList<UnitColumn> columns = [] {
        QList<UnitColumn> out;
        for (int u = 0; u < kMaxGoodsUnits; ++u)
            for (const Part& p : kParts)
                out << UnitColumn{unitColumn(u, p), QStringLiteral("单位%1").arg(u + 2) + QString::fromUtf8(p.caption), p.kind};
        return out;
    }();
    return columns;
}

QStringList goodsUnitSelects()
{
    // Column names come from the table above, never from input.
    QStringList out;
    for (int u = 0; u < kMaxGoodsUnits; ++u)
        for (const Part& p : kParts)
            out << QStringLiteral("(SELECT %1 FROM ZlSpUnit WHERE ZlSpUnit.SpCode=ZlSpInfo.SpCode ORDER BY SH, UnitName LIMIT 1 OFFSET %2) AS %3")
                       .arg(QString::fromLatin1(p.stored))
                       .arg(u)
                       .arg(unitColumn(u, p));
    return out;
}

QList<GoodsUnit> unitsOfRow(const QHash<QString, QString>& cells)
{
    QList<GoodsUnit> out;
    for (int u = 0; u < kMaxGoodsUnits; ++u) {
        QStringList texts;
        bool given = false;
        for (const Part& p : kParts) {
            texts << cells.value(unitColumn(u, p)).trimmed();
            given = given || !texts.last().isEmpty();
        }
        if (given) out << GoodsUnit{texts[0], texts[1], texts[2], texts[3], texts[4]};
    }
    static_assert(kPartCount == 5);
    return out;
}

} // namespace kv::masterdata
