/*
 * Defines the goods record kept in ZlSpInfo: the column list shared by dialog, list and
 * statements, the rules bundle, the checks, the saves, the deletion rule and the list query.
 * checkGoods must pass before saveNewGoods or saveEditedGoods. Some of its checks return a
 * question instead of a refusal, and they pass once the caller calls again with that answer in
 * answers. When automatic goods codes are on, the typed code is ignored and a fresh one is drawn
 * at insert time. goodsListQuery widens the generic list select with one subquery per unit column.
 */
#include "masterdata/Goods.h"

#include "masterdata/GoodsUnitColumns.h"
#include "masterdata/GoodsUnits.h"
#include "session/Tdm.h"

namespace kv::masterdata {

namespace {

const QString kTable = QStringLiteral("ZlSpInfo");

bool autoCodes(const Tdm& dm) { return dm.settings.autoGoodsCode(); }

} // namespace

const MasterFields<GoodsInput>& goodsFields()
{
    using I = GoodsInput;
    using F = FieldsOf<I>;
    // The kept fields carry no input. SpCount is written as zero on insert only, and SpCosPrice is
    // never written, so an edit leaves stock and cost alone. IMCode is derived from the name.
    static const MasterFields<I> fields{
        kTable, QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("ZlSpClass"), {},
        {F::text("SpCode", "商品编码", &I::SpCode).mustFill(),
         F::text("SpName", "商品名称", &I::SpName).mustFill(),
         F::text("SpKg", "规格型号", &I::SpKg),
         F::classOf(&I::ClassText).mustFill(),
         F::text("SpDw", "计量单位", &I::SpDw),
         F::price("SpPrice", "预设进价", &I::SpPrice).mustFill(),
         F::price("SpOutPrice", "预设售价", &I::SpOutPrice).mustFill(),
         F::text("SpNote", "备注说明", &I::SpNote).labelled("商品备注"),
         F::kept("SpCount", "SpCount", FieldType::Number, Source::Zero).hidden(),
         F::created(),
         F::changed("LastModDate"),
         F::operatorName(),
         F::text("SpState", "商品状态", &I::SpState).mustFill(),
         F::kept("SpCosPrice", "SpCosPrice", FieldType::Price, Source::None).hidden(),
         F::number("SpLow", "库存下限", &I::SpLow),
         F::number("SpHi", "库存上限", &I::SpHi),
         F::text("SpColor", "商品颜色", &I::SpColor),
         F::text("SpPinPai", "商品品牌", &I::SpPinPai),
         F::text("SpSN", "条形码", &I::SpSN).labelled("条  形  码"),
         F::shortCode(&I::IMCode),
         F::price("SpPrice1", "等级价一", &I::SpPrice1),
         F::price("SpPrice2", "等级价二", &I::SpPrice2),
         F::price("SpPrice3", "等级价三", &I::SpPrice3)}};
    return fields;
}

const MasterRules<GoodsInput>& goodsRules()
{
    static const MasterRules<GoodsInput> rules{
        goodsFields(), [](Tdm& dm, const QString& code) { return loadGoods(dm.con(), code); }, checkGoods, saveNewGoods,
        saveEditedGoods};
    return rules;
}

std::optional<GoodsInput> loadGoods(db::Database& db, const QString& code)
{
    return loadRecord(db, goodsFields(), code.trimmed());
}

RuleResult checkGoods(Tdm& dm, GoodsInput& in, Mode mode, const Answers& answers)
{
    db::Database& db = dm.con();
    if (in.SpCode.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("SpCode"), QStringLiteral("商品编码不能为空。"));
    if (in.SpName.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("SpName"), QStringLiteral("商品名称不能为空。"));
    if (RuleResult r = checkClass(db, goodsFields().classTable, in.ClassText, QStringLiteral("ClassID"),
                                  QStringLiteral("该商品所属分类不能为空，请检查是否添加了商品分类信息。")))
        return r;
    if (in.SpState.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("SpState"), QStringLiteral("使用状态不能为空。"));
    // Prices are checked before the stock limits, so the first bad field in this order is the one
    // reported.
    if (RuleResult r = checkNumber(in.SpPrice, QStringLiteral("SpPrice"), QStringLiteral("预设进价"))) return r;
    if (RuleResult r = checkNumber(in.SpOutPrice, QStringLiteral("SpOutPrice"), QStringLiteral("预设售价"))) return r;
    if (RuleResult r = checkNumber(in.SpPrice1, QStringLiteral("SpPrice1"), QStringLiteral("等级价一"))) return r;
    if (RuleResult r = checkNumber(in.SpPrice2, QStringLiteral("SpPrice2"), QStringLiteral("等级价二"))) return r;
    if (RuleResult r = checkNumber(in.SpPrice3, QStringLiteral("SpPrice3"), QStringLiteral("等级价三"))) return r;
    if (RuleResult r = checkNumber(in.SpHi, QStringLiteral("SpHi"), QStringLiteral("库存上限"))) return r;
    if (RuleResult r = checkNumber(in.SpLow, QStringLiteral("SpLow"), QStringLiteral("库存下限"))) return r;
    if (RuleResult r = checkWidths(goodsFields(), in)) return r;
    // Uniqueness of code and goods barcode is checked only when adding.
    if (mode == Mode::Add) {
        // An automatic code is drawn again when the goods are stored, so the one shown
        // cannot be taken by the time they are.
        if (!autoCodes(dm) && valueTaken(db, kTable, QStringLiteral("SpCode"), in.SpCode))
            return RuleResult::refuse(QStringLiteral("SpCode"),
                                      QStringLiteral("注：商品编码具有唯一性，不能重复。系统已存在了相同的商品资料编码，重新录入。"));
        // A repeated goods barcode only asks. Once kAskRepeatedBarcode is in answers, the lookup
        // is skipped and checking goes on.
        if (!in.SpSN.trimmed().isEmpty() && !answers.contains(kAskRepeatedBarcode) && valueTaken(db, kTable, QStringLiteral("SpSN"), in.SpSN))
            return askAbout(QStringLiteral("SpSN"), kAskRepeatedBarcode, QStringLiteral("条形码已经有重复，是否继续录入？"));
    }
    // A scan must name one goods and unit: another goods' unit keeps its barcode.
    if (const QString owner = unitBarcodeOwner(db, in.SpSN, in.SpCode); !owner.isEmpty())
        return RuleResult::refuse(QStringLiteral("SpSN"), QStringLiteral("条形码“%1”已被%2使用，不能重复。").arg(in.SpSN.trimmed(), owner));
    // The stored state is not compared, so choosing the disabled state asks on every check, add or
    // edit, until the answer is given.
    if (in.SpState.trimmed() == kGoodsDisabled && !answers.contains(kAskDisable))
        return askAbout(QStringLiteral("SpState"), kAskDisable,
                        QStringLiteral("是否真的要停用该商品资料？停用后将不能在业务单据中使用本商品资料，继续吗？"));
    return RuleResult::ok();
}

QString saveNewGoods(Tdm& dm, const GoodsInput& in)
{
    GoodsInput row = in;
    // The automatic code is drawn here, not at check time, so the code the dialog showed may
    // differ from the one returned.
    row.SpCode = autoCodes(dm) ? dm.GetAutoCode(kTable, QStringLiteral("SpCode"), QStringLiteral("S")) : in.SpCode.trimmed();
    insertRecord(dm.con(), goodsFields(), row, stampOf(dm));
    return row.SpCode;
}

void saveEditedGoods(Tdm& dm, const GoodsInput& in) { updateRecord(dm.con(), goodsFields(), in, stampOf(dm)); }

DeleteRule goodsDeleteRule()
{
    const QString used = QStringLiteral("该商品已经开始使用，不能删除，如不使用请修改为停用状态。");
    DeleteRule rule;
    // Every bill line table, transfers included, and stock still on hand.
    for (const char* lines : {"CKJH_2", "CKTH_2", "SXCH_2", "SXTH_2", "SPRK_2", "SPCK_2", "KCPD_2", "CKDB_2"})
        rule.checks << UseCheck{QString::fromLatin1(lines), QStringLiteral("SpCode"), used, {}};
    // Stock rows block deletion only while SpCount is nonzero. Rows with zero stock are removed by
    // the first delete statement below.
    rule.checks << UseCheck{QStringLiteral("StockInfo"), QStringLiteral("SpCode"), used, QStringLiteral("SpCount<>0")};
    rule.question = QStringLiteral("是否真的要删除当前选中的商品资料。");
    // Empty stock rows belong to the goods alone and go with them.
    rule.statements = {QStringLiteral("DELETE FROM StockInfo WHERE SpCode=:key AND SpCount=0"),
                       QStringLiteral("DELETE FROM ZlSpUnit WHERE SpCode=:key"),
                       QStringLiteral("DELETE FROM ZlSpInfo WHERE SpCode=:key")};
    return rule;
}

RuleResult deleteGoods(db::Database& db, const QString& code, const Answers& answers)
{
    // The code is trimmed so it matches the stored key the same way loadGoods trims it.
    return deleteMaster(db, goodsDeleteRule(), answers, code.trimmed());
}

Query goodsListQuery(const Condition& filter)
{
    // The units follow the goods' own columns, so that an exported list carries them.
    QString sql = listSelect(goodsFields());
    // lastIndexOf finds the outer FROM, because any field's own subselect text comes before it.
    // The unit columns therefore follow every goods column.
    sql.insert(sql.lastIndexOf(QStringLiteral(" FROM ")), QStringLiteral(", ") + goodsUnitSelects().join(QStringLiteral(", ")));
    // The filter's SQL is appended as given, and its parameters travel alongside in the returned
    // Query.
    if (!filter.isEmpty()) sql += QStringLiteral(" WHERE ") + filter.sql;
    return {sql + QStringLiteral(" ORDER BY SpCode ASC LIMIT %1").arg(kGoodsListLimit), filter.params};
}

} // namespace kv::masterdata
