#pragma once
#include "common/Currency.h"
#include "masterdata/Conditions.h"

#include <QList>
#include <QString>

namespace kv::masterdata {

// What the selection dialogs offer and how they search. Only goods and partners "启用"
// and employees "在职" are offered. A search looks for the typed text anywhere in the
// columns, ignoring case; "%" and "_" typed keep their LIKE meaning. Every value is bound.

inline const QString kGoodsSearchHint = QStringLiteral("输入编码、名称、规格、条码、拼音码等关键字按回车键搜索");
inline const QString kPartnerSearchHint = QStringLiteral("输入编码、名称、联系人、电话等关键字按回车键搜索");

// The statements the dialogs filter (the model adds the conditions below).
QString goodsSelectionSql();
QString partnerSelectionSql();
QString employeeSelectionSql();
QString feeSelectionSql();

// The rows in use of a master.
Condition inUse(MasterKind kind);
// A class chosen in a dialog's tree (0: the root): the rows in use of that class and below.
Condition selectionClassFilter(MasterKind kind, int mainId);

// Goods in use whose code, name, model (规格), barcode, pinyin code, brand or colour
// holds the key; partners in use whose code, name, contact, phone, address or pinyin code
// does. A blank key gives every row in use.
Condition goodsSearch(const QString& key, const db::Dialect& dialect);
Condition partnerSearch(const QString& key, const db::Dialect& dialect);

// What a bill line's keyword (typed into its goods column) offers in the goods picker:
// goods whose pinyin code, name or model (规格) holds the key, or whose code is the key.
// The picker adds the goods-in-use condition itself.
Condition billGoodsKeyword(const QString& key, const db::Dialect& dialect);

// The fields of the employee dialog's field list, caption and column, "拼音简码" first.
struct SearchField {
    QString caption;
    QString column;
};
const QList<SearchField>& employeeSearchFields();
// Employees in use whose field (one of employeeSearchFields, by column) holds the key.
// Throws std::invalid_argument for any other column.
Condition employeeSearch(const QString& column, const QString& key, const db::Dialect& dialect);

// The goods dialog shows only the reference price the bill kind uses: "SX" and "CK" the
// sale price, "JH" and "RK" the purchase price, any other kind neither.
struct PriceColumns {
    bool purchase = false; // "参考入库价"
    bool sale = false;     // "参考出库价"
};
PriceColumns priceColumnsFor(const QString& billType);

// The quantity of goods in a warehouse; 0 without a stock row. Throws db::DbError.
Currency stockInWarehouse(db::Database& db, int warehouseId, const QString& code);

// The warehouse given to the goods dialog when there is none.
inline constexpr int kNoWarehouse = -100;

} // namespace kv::masterdata
