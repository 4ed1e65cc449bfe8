/*
 * Gives each menu item an icon built from a glyph and a colour chosen by the item's name. A table
 * built once on first use maps lower-cased names to looks, so lookups ignore case. Names not in
 * the table fall back to a rule on their ending, and then to a plain document icon. itemIcon
 * renders the chosen look through glyphIcon.
 */
#include "shell/ItemIcons.h"

#include "widgets/Icons.h"

#include <QHash>

namespace kv::ui {

namespace {

struct Look {
    Glyph glyph;
    QColor color;
};

const QHash<QString, Look>& looks()
{
    using namespace palette;
    // The lambda runs once, the first time looks() is called, and the static keeps the table for
    // the rest of the process.
    static const QHash<QString, Look> map = [] {
        QHash<QString, Look> m;
        // Keys are stored lower-cased, and lookOf lower-cases its argument the same way, so
        // "MMSYSSET" finds the same entry as "mmSysSet".
        auto put = [&](const char* name, Glyph g, const QColor& c) { m.insert(QString::fromLatin1(name).toLower(), Look{g, c}); };
        // system
        put("mmSysSet", Glyph::Settings, slate);
        put("mmNetConn", Glyph::Transfer, slate);
        put("mmOperMan", Glyph::People, indigo);
        put("mmModWen", Glyph::Help, indigo);
        put("mmModPas", Glyph::Key, orange);
        put("mmBackup", Glyph::Disk, teal);
        put("mmRest", Glyph::Restore, teal);
        put("mmReBuildData", Glyph::Bolt, orange);
        put("mmSQL", Glyph::List, slate);
        put("mmLog", Glyph::Ledger, slate);
        put("mmClean", Glyph::Reset, red);
        put("mmClose", Glyph::Delete, slate);
        put("N9", Glyph::Refresh, blue);
        put("mmLock", Glyph::Lock, brown);
        put("mmOut", Glyph::Power, red);
        // master data
        put("mmCustomClass", Glyph::Folder, indigo);
        put("mmCustom", Glyph::People, blue);
        put("mmEmpClass", Glyph::Folder, teal);
        put("mmEmp", Glyph::Person, teal);
        put("mmSpClass", Glyph::Folder, orange);
        put("mmPinPai", Glyph::Tag, pink);
        put("mmkg", Glyph::Ruler, brown);
        put("mmDW", Glyph::Ruler, slate);
        put("mmColor", Glyph::Palette, purple);
        put("mmSpInfo", Glyph::Box, orange);
        put("mmCkInfo", Glyph::Warehouse, brown);
        put("mmFeeClass", Glyph::Tag, teal);
        put("mmBank", Glyph::Card, green);
        put("mmMoneyType", Glyph::Coins, indigo);
        // trade
        put("mmCKJH", Glyph::Truck, blue);
        put("mmCKTH", Glyph::Return, orange);
        put("mmSXCH", Glyph::Cart, green);
        put("mmSXTH", Glyph::Return, red);
        put("mmOpenOrders", Glyph::List, indigo);
        put("mmOrderFulfil", Glyph::Chart, teal);
        // warehouse
        put("mmInOutType", Glyph::Tag, slate);
        put("mmRKDJ", Glyph::StockIn, teal);
        put("mmCKDJ", Glyph::StockOut, orange);
        put("mmCKDB", Glyph::Transfer, purple);
        put("mmKCPD", Glyph::Stocktake, brown);
        put("mmViewStock", Glyph::Warehouse, blue);
        put("mmInOutDetail", Glyph::List, teal);
        put("N21", Glyph::Chart, indigo);
        // money
        put("mmYsMoney", Glyph::Ledger, green);
        put("mmYfMoney", Glyph::Ledger, orange);
        put("mmSRDJ", Glyph::CoinsIn, green);
        put("mmZCDJ", Glyph::CoinsOut, red);
        put("mmYs", Glyph::CoinsIn, teal);
        put("mmYf", Glyph::CoinsOut, purple);
        put("mmSXSK", Glyph::CoinsIn, blue);
        put("mmCKFK", Glyph::CoinsOut, orange);
        put("mmYsSum", Glyph::Ledger, blue);
        put("mmYfSum", Glyph::Ledger, brown);
        put("mmYSCount", Glyph::Document, blue);
        put("mmYfCount", Glyph::Document, brown);
        put("mmYsAge", Glyph::Chart, blue);
        put("mmAgreedPrice", Glyph::Profit, teal);
        put("mmYfAge", Glyph::Chart, brown);
        put("mmBankDetail", Glyph::List, green);
        put("mmBankView", Glyph::Card, teal);
        // reports
        put("mmDaySaleReport", Glyph::Chart, green);
        put("mmMonthSaleReport", Glyph::Chart, blue);
        put("mmYearSaleReport", Glyph::Chart, purple);
        put("mmCustomSaleReport", Glyph::Profit, orange);
        put("mmSpSaleLR", Glyph::Profit, green);
        put("mmCusSaleLR", Glyph::Profit, blue);
        put("mmEmpSaleLR", Glyph::Profit, teal);
        // help
        put("N40", Glyph::Help, blue);
        put("N24", Glyph::Home, blue);
        put("QQQQ1", Glyph::Person, teal);
        put("N26", Glyph::Document, orange);
        put("N65", Glyph::Help, slate);
        return m;
    }();
    return map;
}

Look lookOf(const QString& itemName)
{
    // An entry in the table wins over the suffix rules: "mmBankDetail" gets its listed green list
    // icon, not the teal one for names ending in "Detail".
    auto it = looks().constFind(itemName.toLower());
    if (it != looks().constEnd()) return *it;
    // Detail reports list lines, count reports chart totals.
    if (itemName.endsWith(QLatin1String("Detail"), Qt::CaseInsensitive)) return {Glyph::List, palette::teal};
    if (itemName.endsWith(QLatin1String("Count"), Qt::CaseInsensitive)) return {Glyph::Chart, palette::indigo};
    // Any other name gets the default look, a slate document.
    return {Glyph::Document, palette::slate};
}

} // namespace

QIcon itemIcon(const QString& itemName)
{
    const Look l = lookOf(itemName);
    return glyphIcon(l.glyph, l.color);
}

} // namespace kv::ui
