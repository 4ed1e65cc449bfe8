/*
 * Builds a handful of tables with only a few columns each on the given database. Identity,
 * floating, boolean and money column types come from the connection's dialect, so one set of
 * statements suits whichever engine it runs on. Each statement is CREATE TABLE IF NOT EXISTS, so a
 * second call leaves tables that already exist as they are.
 */
#pragma once
// TEMPORARY: the few account-set tables the service and connection tests read, with
// minimal columns, until the full schema (db::schema::createAccountSet) is on main.
// Remove this file and its calls once it is.
#include "db/Database.h"

namespace kv::test {

inline void createMinimalTables(db::Database& db)
{
    const db::Dialect& d = db.dialect();
    // Fetched once because the money type is used in the stock table and three times in every bill
    // table.
    const QString money = d.money();
    QStringList ddl = {
        "CREATE TABLE IF NOT EXISTS ZlCompany (CompanyName VARCHAR(255), CompanyAddr VARCHAR(255), CompanyMan VARCHAR(255), "
        "CompanyPhone VARCHAR(255), CompanyFax VARCHAR(255), CompanyEMail VARCHAR(255))",
        "CREATE TABLE IF NOT EXISTS ZlSpInfo (SpCode VARCHAR(50) PRIMARY KEY, SpName VARCHAR(50), SpKg VARCHAR(50), SpDw VARCHAR(255), "
        "SpColor VARCHAR(50), SpPinPai VARCHAR(50), SpSN VARCHAR(50), SpLow " + d.floating() + ", SpHi " + d.floating() + ")",
        "CREATE TABLE IF NOT EXISTS ZlCustom (CusCode VARCHAR(50) PRIMARY KEY, CusName VARCHAR(50))",
        "CREATE TABLE IF NOT EXISTS ZlEmployee (EmpCode VARCHAR(50) PRIMARY KEY, EmpName VARCHAR(50))",
        "CREATE TABLE IF NOT EXISTS ZlCKInfo (ID " + d.identity() + ", CKName VARCHAR(50))",
        "CREATE TABLE IF NOT EXISTS ZlSpClass (MainID " + d.identity() + ", ParentID INTEGER, ClassName VARCHAR(50))",
        "CREATE TABLE IF NOT EXISTS StockInfo (StockID INTEGER, SpCode VARCHAR(255), SpCount " + money + ", SpMoney " + money
            + ", SpCosQty " + money + ", PRIMARY KEY (StockID, SpCode))",
    };
    // Every bill kind gets the same shape: BillCode as key, an audit flag defaulting to false and
    // three amounts defaulting to zero, with %3 filling all three amount columns.
    for (const char* t : {"CKJH", "CKTH", "SXCH", "SXTH", "SPRK", "SPCK", "CKDB", "KCPD", "SXSK", "JHFK", "SRDJ", "ZCDJ",
                          "YSYFMoney", "ZlInitMoney"})
        ddl << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (BillCode VARCHAR(255) PRIMARY KEY, IsSH %2 DEFAULT FALSE, "
                              "BillMoney %3 DEFAULT 0, NotGetMoney %3 DEFAULT 0, GetedMoney %3 DEFAULT 0)")
                   .arg(QLatin1String(t), d.boolean(), money);
    for (const QString& s : ddl) db.exec(s);
}

} // namespace kv::test
