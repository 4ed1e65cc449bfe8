#pragma once
#include "app/AppContext.h"
#include "app/Settings.h"
#include "common/Currency.h"
#include "db/Database.h"

#include <array>
#include <memory>

namespace kv {

// The data module: the one connection every window shares, the settings and run-time
// values, and the small services of every subsystem. Created once at start-up; core
// functions take it (or its Database) as their first argument.
class Tdm {
public:
    // appDir ends with "/". The connection is opened by DataModuleCreate or handed in by
    // tests and tools through setConnection.
    Tdm(QString appDir, QString credentialsPath = app::defaultCredentialsPath());
    ~Tdm();

    // ---- connection (db/Connection.cpp) ----
    // Opens the account set of currentAccountSet by DBType and runs InitVar and GetSysTip.
    // Throws std::runtime_error with the complete message to show.
    void DataModuleCreate();
    void ConnToAccess();
    void ConnToMutil();
    void ConnToMSSQL2000();
    void setConnection(std::unique_ptr<db::Database> con) { ADOCon = std::move(con); }
    db::Database& con() const;

    // Loads company information and every setting into memory, writing the first-run
    // SysSet.ini when there is none.
    void InitVar();

    // ---- services (db/TdmServices.cpp) ----
    QString GetAutoCode(const QString& ATableName, const QString& AFieldName, const QString& ABillCodeHeader);
    QString GetBillCode(const QString& ATableName, const QString& AFieldName, const QString& ABillCodeHeader);
    bool CheckStock(const QString& sSpCode, int iCK, Currency spQty);
    Currency GetCosPrice(const QString& sSpCode, int iCK);
    QString GetDefaultCK();
    QString GetCKInfo(int ckID);
    QString GetZlClassCodeAndName(const QString& strTableName, int iID);
    bool HaveValue(const QString& ATableName, const QString& AFieldName, const QString& AFieldValue);
    void GetSysTip();
    bool IfShowStockWarning();
    QString GetIME();
    // YMoney and NoPay of a trade-bill row.
    struct CaleResult { Currency YMoney; Currency NoPay; };
    static CaleResult CaleField(Currency BillMoney, Currency NotGetMoney, Currency GetedMoney);

    // ---- state ----
    std::unique_ptr<db::Database> ADOCon;
    std::unique_ptr<db::Database> ADOMutilCon;
    app::Settings settings;
    QString appDir;
    QString helpFile;
    QString currentAccountSet = QStringLiteral("默认账套");
    app::OperatorInfo currentOperator;
    app::CompanyInfo company;

    // The fourteen reminder counters, in the order GetSysTip counts them.
    enum SysTipCounter {
        tipSXCH, tipSXTH, tipCKDB, tipCKJH, tipCKTH, tipSPRK, tipSPCK, tipKCPD, tipSXSK, tipJHFK,
        tipNotGetSXCH, tipNotGetSXTH, tipNotPayCKJH, tipNotPayCKTH, tipCount
    };
    std::array<int, tipCount> sysTips{};
};

} // namespace kv
