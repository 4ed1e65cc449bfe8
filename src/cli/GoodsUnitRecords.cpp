/*
 * Reads the "Units" field of a goods record into unit rows, runs them through the goods' unit
 * rules, and on the storing pass replaces the goods' stored units with them. goodsUnitsValue goes
 * the other way and turns stored units into a table of the same five columns. A refusal from
 * either the check or the save becomes a CliError that names the record.
 */
#include "cli/GoodsUnitRecords.h"

#include "cli/CliError.h"
#include "cli/TableOutput.h"
#include "session/Tdm.h"
#include "masterdata/GoodsUnits.h"

namespace kv::cli {

namespace {

const QString kUnits = QStringLiteral("Units");

} // namespace

void goodsUnitsOfRecord(Tdm& dm, const masterdata::GoodsInput& goods, const QString& code, const InputRecord& record, bool store)
{
    // When the field is absent nothing is checked or stored. A field given as null passes the type
    // check below and yields an empty list, so the rules and the save see no units.
    if (!record.has(kUnits)) return;
    const QVariant given = record.fields.value(kUnits);
    // Checked here so that a single value is refused with a message about units rather than with
    // the generic message of record.list.
    if (!given.isNull() && given.metaType().id() != QMetaType::QVariantList)
        throw CliError(QStringLiteral("%1：应为单位的列表").arg(record.where(kUnits)));
    QList<masterdata::GoodsUnit> units;
    for (const InputRecord& u : record.list(kUnits)) {
        // kLineKey holds the line the JSON reader adds to every object, so it is accepted beside
        // the five unit fields.
        for (const QString& f : u.fields.keys())
            if (f != kLineKey && !QStringList{QStringLiteral("Name"), QStringLiteral("Rate"), QStringLiteral("Barcode"),
                                             QStringLiteral("SpPrice"), QStringLiteral("SpOutPrice")}.contains(f))
                throw CliError(QStringLiteral("%1：单位没有字段 %2").arg(u.where(), f));
        units << masterdata::GoodsUnit{u.text(QStringLiteral("Name")), u.text(QStringLiteral("Rate")), u.text(QStringLiteral("Barcode")),
                                       u.text(QStringLiteral("SpPrice")), u.text(QStringLiteral("SpOutPrice"))};
    }
    // The save runs only on the storing pass and only when the check found nothing. A failure
    // reported on SpDw is placed on that field, and any other failure on Units.
    RuleResult r = masterdata::checkGoodsUnits(dm.con(), code, goods.SpDw, goods.SpSN, units);
    if (!r && store) r = masterdata::saveGoodsUnits(dm.con(), code, units, dm.currentOperator.name);
    if (r) throw CliError(QStringLiteral("%1：%2").arg(record.where(r.field == QLatin1String("SpDw") ? r.field : kUnits), r.message),
                          CliError::Refused);
}

QVariant goodsUnitsValue(Tdm& dm, const QString& code)
{
    // The columns carry the same names the input accepts, so a value read here can be given back
    // as a record.
    Table t{{QStringLiteral("Name"), QStringLiteral("Rate"), QStringLiteral("Barcode"), QStringLiteral("SpPrice"), QStringLiteral("SpOutPrice")}, {}};
    for (const masterdata::StoredUnit& u : masterdata::goodsUnits(dm.con(), code))
        t.rows << QVariantMap{{t.columns[0], u.name}, {t.columns[1], u.rate}, {t.columns[2], u.barcode},
                              {t.columns[3], QVariant::fromValue(u.price)}, {t.columns[4], QVariant::fromValue(u.outPrice)}};
    return QVariant::fromValue(t);
}

} // namespace kv::cli
