/*
 * Builds a GridT table with `rows` generated rows, together with the grid columns and list query
 * that read it. Every value comes from the row number, so tests can predict each cell. For i = 22:
 * Code "S00022", Name NULL (22 % 11 == 0), Qty 0.5 × (22 % 4) = 1.0, Price raw 12345 × (22 % 5) =
 * 24690, Amount raw 1001 × 22 = 22022.
 */
#pragma once
#include "db/Database.h"
#include "grid/SqlTableModel.h"

namespace kv::test {

// A small list table for grid tests: ID key, Code, Name (repeats every 7 rows and is
// NULL every 11th), Qty (float), Price and Amount (money).
inline void createGridTable(db::Database& db, int rows)
{
    const db::Dialect& d = db.dialect();
    // Column types come from the dialect, so the same statement builds the table on either engine.
    db.exec(QStringLiteral("CREATE TABLE GridT (ID INTEGER PRIMARY KEY, Code %1, Name %2, Qty %3, Price %4, Amount %4)")
                .arg(d.text(20), d.text(40), d.floating(), d.money()));
    // All inserts run in one transaction that is committed once after the loop.
    auto t = db.transaction();
    for (int i = 1; i <= rows; ++i) {
        db.exec(QStringLiteral("INSERT INTO GridT (ID, Code, Name, Qty, Price, Amount) VALUES (:id, :code, :name, :qty, :price, :amount)"),
                {{"id", i},
                 {"code", QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'))},
                 {"name", i % 11 == 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("商品%1").arg(i % 7))},
                 {"qty", 0.5 * (i % 4)},
                 {"price", QVariant::fromValue(Currency::fromRaw(12345 * (i % 5)))},
                 {"amount", QVariant::fromValue(Currency::fromRaw(1001 * i))}});
    }
    t.commit();
}

inline QList<grid::Column> gridTableColumns()
{
    using grid::ColumnKind;
    return {{"Code", "商品编码", ColumnKind::Text},
            {"Name", "商品名称", ColumnKind::Text},
            {"Qty", "数量", ColumnKind::Count},
            {"Price", "单价", ColumnKind::Price},
            {"Amount", "金额", ColumnKind::Money},
            {"ID", "序号", ColumnKind::Integer, false}};
}

// With withKey false, the key column name is empty and ID is only selected.
inline grid::ListQuery gridTableQuery(bool withKey = true)
{
    return {QStringLiteral("SELECT ID, Code, Name, Qty, Price, Amount FROM GridT"), {}, withKey ? QStringLiteral("ID") : QString()};
}

} // namespace kv::test
