#include "masterdata/Goods.h"

#include "common/Prompter.h"
#include "common/TextHelpers.h"
#include "db/Tdm.h"

namespace kv::masterdata {

namespace {

const QString kTable = QStringLiteral("ZlSpInfo");

QString numberText(const db::Row& r, const QString& column) { return r.money(column).toString(); }

// Every column a save writes, bound from the checked input.
db::Params goodsParams(const Tdm& dm, const GoodsInput& in)
{
    const Stamp s = stampOf(dm);
    return {
        {QStringLiteral("sSpSN"), in.SpSN.trimmed()},
        {QStringLiteral("sSpName"), in.SpName.trimmed()},
        {QStringLiteral("sSpKg"), in.SpKg.trimmed()},
        {QStringLiteral("sSpDw"), in.SpDw.trimmed()},
        {QStringLiteral("mSpPrice"), QVariant::fromValue(numberOf(in.SpPrice))},
        {QStringLiteral("mSpOutPrice"), QVariant::fromValue(numberOf(in.SpOutPrice))},
        {QStringLiteral("sSpNote"), in.SpNote.trimmed()},
        {QStringLiteral("sSpState"), in.SpState.trimmed()},
        {QStringLiteral("dNow"), s.now},
        {QStringLiteral("sOperMan"), s.operatorName},
        {QStringLiteral("iClassID"), GetLeadID(in.ClassText)},
        {QStringLiteral("sSpColor"), in.SpColor.trimmed()},
        {QStringLiteral("sSpPinPai"), in.SpPinPai.trimmed()},
        {QStringLiteral("fSpHi"), numberOf(in.SpHi).toDouble()},
        {QStringLiteral("fSpLow"), numberOf(in.SpLow).toDouble()},
        {QStringLiteral("sIMCode"), shortCode(in.SpName.trimmed())},
    };
}

bool autoCodes(const Tdm& dm) { return dm.settings.integer(QStringLiteral("AutoSpCode")) == 1; }

} // namespace

std::optional<GoodsInput> loadGoods(db::Database& db, const QString& code)
{
    const auto r = db.firstRow(QStringLiteral("SELECT g.*, c.ClassName FROM ZlSpInfo g LEFT JOIN ZlSpClass c ON c.MainID=g.ClassID "
                                              "WHERE g.SpCode=:sCode"),
                               {{QStringLiteral("sCode"), code.trimmed()}});
    if (!r) return std::nullopt;
    GoodsInput in;
    in.SpCode = r->text(QStringLiteral("SpCode"));
    in.SpSN = r->text(QStringLiteral("SpSN"));
    in.SpName = r->text(QStringLiteral("SpName"));
    in.IMCode = r->text(QStringLiteral("IMCode"));
    in.ClassText = classText(r->integer(QStringLiteral("ClassID")), r->rawText(QStringLiteral("ClassName")));
    in.SpKg = r->text(QStringLiteral("SpKg"));
    in.SpColor = r->text(QStringLiteral("SpColor"));
    in.SpPinPai = r->text(QStringLiteral("SpPinPai"));
    in.SpState = r->text(QStringLiteral("SpState"));
    in.SpDw = r->text(QStringLiteral("SpDw"));
    in.SpPrice = numberText(*r, QStringLiteral("SpPrice"));
    in.SpOutPrice = numberText(*r, QStringLiteral("SpOutPrice"));
    in.SpHi = numberText(*r, QStringLiteral("SpHi"));
    in.SpLow = numberText(*r, QStringLiteral("SpLow"));
    in.SpNote = r->text(QStringLiteral("SpNote"));
    return in;
}

Refusal CheckGoods(Tdm& dm, GoodsInput& in, Mode mode)
{
    db::Database& db = dm.con();
    if (in.SpCode.trimmed().isEmpty()) return refuse(QStringLiteral("SpCode"), QStringLiteral("商品编码不能为空。"));
    if (in.SpName.trimmed().isEmpty()) return refuse(QStringLiteral("SpName"), QStringLiteral("商品名称不能为空。"));
    if (auto r = checkClass(db, QStringLiteral("ZlSpClass"), in.ClassText, QStringLiteral("ClassID"),
                            QStringLiteral("该商品所属分类不能为空，请检查是否添加了商品分类信息。")))
        return r;
    if (in.SpState.trimmed().isEmpty()) return refuse(QStringLiteral("SpState"), QStringLiteral("使用状态不能为空。"));
    if (auto r = checkNumber(in.SpPrice, QStringLiteral("SpPrice"), QStringLiteral("预设进价"))) return r;
    if (auto r = checkNumber(in.SpOutPrice, QStringLiteral("SpOutPrice"), QStringLiteral("预设售价"))) return r;
    if (auto r = checkNumber(in.SpHi, QStringLiteral("SpHi"), QStringLiteral("库存上限"))) return r;
    if (auto r = checkNumber(in.SpLow, QStringLiteral("SpLow"), QStringLiteral("库存下限"))) return r;
    if (auto r = checkWidths(kTable, {{QStringLiteral("SpCode"), QStringLiteral("商品编码"), in.SpCode},
                                      {QStringLiteral("SpSN"), QStringLiteral("条形码"), in.SpSN},
                                      {QStringLiteral("SpName"), QStringLiteral("商品名称"), in.SpName},
                                      {QStringLiteral("SpKg"), QStringLiteral("规格型号"), in.SpKg},
                                      {QStringLiteral("SpColor"), QStringLiteral("商品颜色"), in.SpColor},
                                      {QStringLiteral("SpPinPai"), QStringLiteral("商品品牌"), in.SpPinPai},
                                      {QStringLiteral("SpDw"), QStringLiteral("计量单位"), in.SpDw},
                                      {QStringLiteral("SpNote"), QStringLiteral("商品备注"), in.SpNote}}))
        return r;
    if (mode == Mode::Add) {
        // An automatic code is drawn again when the goods are stored, so the one shown
        // cannot be taken by the time they are.
        if (!autoCodes(dm) && valueTaken(db, kTable, QStringLiteral("SpCode"), in.SpCode))
            return refuse(QStringLiteral("SpCode"),
                          QStringLiteral("注：商品编码具有唯一性，不能重复。系统已存在了相同的商品资料编码，重新录入。"));
        if (!in.SpSN.trimmed().isEmpty() && valueTaken(db, kTable, QStringLiteral("SpSN"), in.SpSN)
            && !AskYesNo(QStringLiteral("条形码已经有重复，是否继续录入？")))
            return QStringLiteral("SpSN");
    }
    if (in.SpState.trimmed() == kGoodsDisabled
        && !AskYesNo(QStringLiteral("是否真的要停用该商品资料？停用后将不能在业务单据中使用本商品资料，继续吗？")))
        return QStringLiteral("SpState");
    return std::nullopt;
}

QString saveNewGoods(Tdm& dm, const GoodsInput& in)
{
    const QString code = autoCodes(dm) ? dm.GetAutoCode(kTable, QStringLiteral("SpCode"), QStringLiteral("S")) : in.SpCode.trimmed();
    db::Params p = goodsParams(dm, in);
    p.insert(QStringLiteral("sSpCode"), code);
    dm.con().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpSN, SpName, SpKg, SpDw, SpPrice, SpOutPrice, SpNote, SpState, "
                                 "InputDate, LastModDate, OperMan, SpCount, ClassID, SpColor, SpPinPai, SpHi, SpLow, IMCode) "
                                 "VALUES (:sSpCode, :sSpSN, :sSpName, :sSpKg, :sSpDw, ROUND(:mSpPrice, 4), ROUND(:mSpOutPrice, 4), "
                                 ":sSpNote, :sSpState, :dNow, :dNow, :sOperMan, 0, :iClassID, :sSpColor, :sSpPinPai, :fSpHi, "
                                 ":fSpLow, :sIMCode)"),
                  p);
    return code;
}

void saveEditedGoods(Tdm& dm, const GoodsInput& in)
{
    db::Params p = goodsParams(dm, in);
    p.insert(QStringLiteral("sSpCode"), in.SpCode.trimmed());
    updateRow(dm.con(),
              QStringLiteral("UPDATE ZlSpInfo SET SpSN=:sSpSN, SpName=:sSpName, SpKg=:sSpKg, SpDw=:sSpDw, "
                             "SpPrice=ROUND(:mSpPrice, 4), SpOutPrice=ROUND(:mSpOutPrice, 4), SpNote=:sSpNote, "
                             "SpState=:sSpState, LastModDate=:dNow, OperMan=:sOperMan, ClassID=:iClassID, SpColor=:sSpColor, "
                             "SpPinPai=:sSpPinPai, SpHi=:fSpHi, SpLow=:fSpLow, IMCode=:sIMCode WHERE SpCode=:sSpCode"),
              p);
}

DeleteRule goodsDeleteRule()
{
    const QString used = QStringLiteral("该商品已经开始使用，不能删除，如不使用请修改为停用状态。");
    DeleteRule rule;
    // Every bill line table, transfers included, and stock still on hand.
    for (const char* lines : {"CKJH_2", "CKTH_2", "SXCH_2", "SXTH_2", "SPRK_2", "SPCK_2", "KCPD_2", "CKDB_2"})
        rule.checks << UseCheck{QString::fromLatin1(lines), QStringLiteral("SpCode"), used, {}};
    rule.checks << UseCheck{QStringLiteral("StockInfo"), QStringLiteral("SpCode"), used, QStringLiteral("SpCount<>0")};
    rule.question = QStringLiteral("是否真的要删除当前选中的商品资料。");
    // Empty stock rows belong to the goods alone and go with them.
    rule.statements = {QStringLiteral("DELETE FROM StockInfo WHERE SpCode=:key"), QStringLiteral("DELETE FROM ZlSpInfo WHERE SpCode=:key")};
    return rule;
}

bool DeleteGoods(db::Database& db, const QString& code) { return DeleteMaster(db, goodsDeleteRule(), code.trimmed()); }

Query goodsListQuery(const Condition& filter)
{
    QString sql = QStringLiteral("SELECT * FROM ZlSpInfo");
    if (!filter.isEmpty()) sql += QStringLiteral(" WHERE ") + filter.sql;
    return {sql + QStringLiteral(" ORDER BY SpCode ASC LIMIT %1").arg(kGoodsListLimit), filter.params};
}

} // namespace kv::masterdata
