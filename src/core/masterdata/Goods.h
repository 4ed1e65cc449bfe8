#pragma once
#include "masterdata/Conditions.h"
#include "masterdata/Deletion.h"
#include "masterdata/RecordRules.h"

#include <QString>
#include <optional>

namespace kv { class Tdm; }

namespace kv::masterdata {

// The goods record dialog's fields as typed. Numbers stay text until they are checked;
// ClassText is the class as the dialog shows it, "MainID)ClassName".
struct GoodsInput {
    QString SpCode;
    QString SpSN;
    QString SpName;
    QString IMCode;       // shown only; a save stores shortCode(SpName)
    QString ClassText;
    QString SpKg;
    QString SpColor;
    QString SpPinPai;
    QString SpState = QStringLiteral("启用");
    QString SpDw;
    QString SpPrice;
    QString SpOutPrice;
    QString SpHi;
    QString SpLow;
    QString SpNote;
    QString SpPrice1, SpPrice2, SpPrice3; // the prices of the three levels (names in the settings); 0 for none
};

inline const QString kGoodsInUse = QStringLiteral("启用");
inline const QString kGoodsDisabled = QStringLiteral("停用");

// The columns of ZlSpInfo in the order the goods list shows them.
const MasterFields<GoodsInput>& goodsFields();
const MasterRules<GoodsInput>& goodsRules();

// The goods row with that code, as the dialog shows it; nullopt when there is none.
std::optional<GoodsInput> loadGoods(db::Database& db, const QString& code);

inline const QString kAskRepeatedBarcode = QStringLiteral("repeatedBarcode");

// The checks of the goods dialog in their order. Blank prices and limits become "0" in
// input. Asks about a repeated barcode (kAskRepeatedBarcode) and disabling the goods
// (kAskDisable).
RuleResult checkGoods(Tdm& dm, GoodsInput& input, Mode mode, const Answers& answers = {});

// Inserts checked goods and returns their code: drawn afresh with GetAutoCode when
// AutoSpCode is 1, else the code typed. Throws db::DbError.
QString saveNewGoods(Tdm& dm, const GoodsInput& input);
// Writes checked goods over the row of input.SpCode. Throws db::DbError, also when the row
// is gone.
void saveEditedGoods(Tdm& dm, const GoodsInput& input);

// Goods used by a bill line of any kind or held in stock cannot be deleted.
DeleteRule goodsDeleteRule();
RuleResult deleteGoods(db::Database& db, const QString& code, const Answers& answers = {});

// The goods list shows at most this many rows, the first by code of its filter.
inline constexpr int kGoodsListLimit = 50;
// The goods list's statement for a filter, ordered by code and cut to kGoodsListLimit;
// after the fields the goods' further units (goodsUnitColumns).
Query goodsListQuery(const Condition& filter);

} // namespace kv::masterdata
