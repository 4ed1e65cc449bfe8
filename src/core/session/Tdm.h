#pragma once
#include "app/AppContext.h"
#include "app/Settings.h"
#include "common/Currency.h"
#include "db/Database.h"
#include "db/schema/ServerSets.h"

#include <QList>
#include <array>
#include <functional>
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

    // ---- connection (session/Connection.cpp) ----
    // Opens the account set of currentAccountSet by DBType (read from SysSet.ini) and runs
    // InitVar; the reminders are counted by whoever shows them (GetSysTip). A failure to connect throws db::ConnectError
    // (message complete, serverMode() telling whether to offer the server window); a later
    // database error throws db::DbError.
    void DataModuleCreate();
    // The SQLite file data/<account set>.db.
    void ConnToAccess();
    // The catalogue database (catalogName) on the server.
    void ConnToMutil();
    // The account set's database on the server.
    void ConnToMSSQL2000();
    void SetDBTimeOut();
    // data/<trimmed account set>.db under the application directory; empty when the name
    // could reach outside data/.
    QString accountSetFile() const;
    void setConnection(std::unique_ptr<db::Database> con)
    {
        connection = std::move(con);
        readerCon.reset();
    }
    db::Database& con() const;
    // Where reports and their exports read. On a server set with ReadStandby 1: a second
    // connection under con()'s own login that prefers a standby of the listed servers
    // (the primary when none answers), read-only, opened on first use. Otherwise con().
    // What it returns may lag the primary by the replication delay.
    db::Database& readCon();

    // Loads company information and every setting into memory, writing the first-run
    // SysSet.ini when there is none.
    void InitVar();

    // ---- services (session/TdmServices.cpp) ----
    QString GetAutoCode(const QString& tableName, const QString& fieldName, const QString& codeHeader);
    QString GetBillCode(const QString& tableName, const QString& fieldName, const QString& codeHeader);
    bool CheckStock(const QString& spCode, int warehouseId, Currency spQty);
    Currency GetCosPrice(const QString& spCode, int warehouseId);
    QString GetDefaultCK();
    QString GetCKInfo(int ckID);
    QString GetZlClassCodeAndName(const QString& tableName, int id);
    bool HaveValue(const QString& tableName, const QString& fieldName, const QString& fieldValue);
    // The goods in some warehouse outside their stock limits (a limit of 0 is none):
    // SpCode, SpName, SpKg, SpDW, SpColor, SpPinPai, SpLow, SpHi, StockID, SpCount.
    bool IfShowStockWarning(QList<db::Row>* rows = nullptr);
    QString GetIME();
    // YMoney and NoPay of a trade-bill row.
    struct CaleResult { Currency YMoney; Currency NoPay; };
    static CaleResult CaleField(Currency billMoney, Currency notGetMoney, Currency getedMoney);

    // A database on the server of the Servercfg settings (the address looked up when
    // LinkFlag says so). The account-set window opens the catalogue through it before the
    // data module connects. Throws with the engine's or the lookup's reason.
    std::unique_ptr<db::Database> openServerDatabase(const QString& database) const;

    // ---- state ----
    std::unique_ptr<db::Database> connection;
    std::unique_ptr<db::Database> catalogConnection;
    std::unique_ptr<db::Database> readerCon;
    app::Settings settings;
    QString appDir;
    int dbType = 326;
    // Name of the catalogue database on the server.
    QString catalogName = QString::fromLatin1(db::schema::kServerCatalog);
    // The start-up progress window: the user interface installs these; showProgress is
    // called with the text before a server connection and closeProgress on every path after.
    std::function<void(const QString& text)> showProgress;
    std::function<void()> closeProgress;
    // Set by a caller that holds a server set to the catalogue itself, on a connection of
    // its own meanwhile (the command line): stands in for the catalogue connection of
    // DataModuleCreate, and is called once the set's connection is open, before anything
    // is read from it or written to it. It throws to refuse the set, which is closed unread.
    std::function<void()> checkListed;
    // The input method of text fields (GetIME at InitVar).
    QString ime;
    QString helpFile;
    QString currentAccountSet = QStringLiteral("默认账套");
    app::OperatorInfo currentOperator;
    app::CompanyInfo company;

    // The reminder counters (bills::GetSysTip), in the order of bills::reminders().
    QList<int> sysTips;
};

} // namespace kv
