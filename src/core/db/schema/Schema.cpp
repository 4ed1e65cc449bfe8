/*
 * Builds and seeds account-set and catalogue databases from the shared table definitions.
 * createAccountSet creates every account-set table, the administrator, the function modules and
 * the schema version in one transaction, then calls ensureTextIndexes after the commit. The
 * catalogue side creates MultiDBTable and registers sets either from a plain password, which is
 * hashed, or from a hash taken as it is. Name validation and identifier quoting serve code that
 * names databases.
 */
#include "db/schema/Schema.h"

#include "app/MenuCatalog.h"
#include "app/AppContext.h"
#include "common/PasswordHash.h"
#include "db/schema/SchemaUpgrade.h"
#include "db/schema/TableDef.h"
#include "db/schema/TextIndexes.h"

namespace kv::db::schema {

namespace {

// createStatements gives each table's statements for the connection's dialect. On SQLite each one
// goes through exec separately; otherwise they are joined into one script.
void createTables(Database& db, const QList<TableDef>& tables)
{
    QStringList statements;
    for (const TableDef& t : tables) statements << createStatements(t, db.dialect());
    if (db.isSqlite()) {
        for (const QString& sql : statements) db.exec(sql);
    } else {
        // One round trip: PostgreSQL's simple protocol runs the whole script at once.
        db.exec(statements.join(QStringLiteral(";\n")));
    }
}

// Hashing costs a tenth of a second by design; every account set starts with the same
// empty password, so one hash per process serves them all.
const QString& emptyPasswordHash()
{
    static const QString hash = hashPassword(QString());
    return hash;
}

void seedAdministrator(Database& db)
{
    db.exec(QStringLiteral("INSERT INTO ZlUserInfo(UserCode, UserName, UserPassWord, UserNote, UseState, UserWenTi, UserDaan) "
                           "VALUES(:sCode, :sName, :sPassWord, :sNote, 1, '', '')"),
            {{QStringLiteral("sCode"), QString::fromLatin1(kAdminCode)},
             {QStringLiteral("sName"), adminName()},
             {QStringLiteral("sPassWord"), emptyPasswordHash()},
             {QStringLiteral("sNote"), QStringLiteral("系统内置管理员")}});
}

// Builds one multi-row INSERT whose parameters are suffixed with the row index: row 0 binds
// :k0…:f0, row 1 binds :k1…:f1. The second statement selects from ZlFunModule, so it must run
// after the first.
void seedFunModules(Database& db)
{
    const QList<admin::FunModuleRow> rows = admin::funModuleRows();
    QStringList values;
    Params params;
    for (int i = 0; i < rows.size(); ++i) {
        const admin::FunModuleRow& r = rows[i];
        const QString n = QString::number(i);
        values << QStringLiteral("(:k%1, :u%1, :e%1, :c%1, :f%1)").arg(n);
        params.insert(QStringLiteral("k") + n, r.mainKey);
        params.insert(QStringLiteral("u") + n, r.upKey);
        params.insert(QStringLiteral("e") + n, r.enName);
        params.insert(QStringLiteral("c") + n, r.chName);
        params.insert(QStringLiteral("f") + n, r.ifForm);
    }
    db.exec(QStringLiteral("INSERT INTO ZlFunModule(MainKey, UpKey, ModuleEnName, ModuleChName, IfForm) VALUES ")
                + values.join(QStringLiteral(", ")),
            params);
    // The administrator holds every right.
    db.exec(QStringLiteral("INSERT INTO ZlUserModule(UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
                           "SELECT :sUserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, 1 FROM ZlFunModule"),
            {{QStringLiteral("sUserCode"), QString::fromLatin1(kAdminCode)}});
}

} // namespace

// The current version is the version of the last upgrade step.
int schemaVersion() { return schemaSteps().last().version; }

QString adminName() { return QStringLiteral("超级管理员"); }

QString defaultAccountSetPassword() { return QStringLiteral("88888888"); }

void createAccountSet(Database& db)
{
    Transaction tx(db);
    createTables(db, accountSetTables());
    seedAdministrator(db);
    // Needs seedAdministrator's row to exist only by code; the rights are copied from ZlFunModule,
    // which this call fills.
    seedFunModules(db);
    db.exec(QStringLiteral("INSERT INTO SysVersion(SchemaVersion, CreateDate) VALUES(:iVersion, :dNow)"),
            {{QStringLiteral("iVersion"), schemaVersion()}, {QStringLiteral("dNow"), app::Clock::now()}});
    tx.commit();
    // Runs after the commit, outside the transaction.
    ensureTextIndexes(db);
}

void nameCompany(Database& db, const QString& setName)
{
    // Only an empty ZlCompany gets a row, so an existing company name is kept and repeated calls
    // add nothing.
    if (db.exists(QStringLiteral("SELECT CompanyName FROM ZlCompany"))) return;
    db.exec(QStringLiteral("INSERT INTO ZlCompany(CompanyName) VALUES(:sName)"), {{QStringLiteral("sName"), setName.trimmed()}});
}

void createAccountSetTables(Database& db)
{
    Transaction tx(db);
    createTables(db, accountSetTables());
    tx.commit();
}

void createCatalog(Database& db)
{
    Transaction tx(db);
    createTables(db, catalogTables());
    tx.commit();
}

void registerAccountSet(Database& catalog, const QString& name, const QString& password, const QString& note,
                        const QDateTime& created)
{
    // A blank or whitespace-only password falls back to the default. Otherwise the trimmed text is
    // hashed, so " abc " and "abc" give equal logins.
    const QString plain = password.trimmed().isEmpty() ? defaultAccountSetPassword() : password.trimmed();
    catalog.exec(QStringLiteral("INSERT INTO MultiDBTable(DBName, DBData, DBPwd, DBNote) VALUES(:sName, :sData, :sPwd, :sNote)"),
                 {{QStringLiteral("sName"), name.trimmed()},
                  {QStringLiteral("sData"), app::dateTimeText(created.isValid() ? created : app::Clock::now())},
                  {QStringLiteral("sPwd"), hashPassword(plain)},
                  {QStringLiteral("sNote"), note.trimmed()}});
}

// Stores the hash unchanged, without rehashing, and created as given; an empty created means now.
void registerAccountSetHashed(Database& catalog, const QString& name, const QString& passwordHash, const QString& note,
                              const QString& created)
{
    catalog.exec(QStringLiteral("INSERT INTO MultiDBTable(DBName, DBData, DBPwd, DBNote) VALUES(:sName, :sData, :sPwd, :sNote)"),
                 {{QStringLiteral("sName"), name.trimmed()},
                  {QStringLiteral("sData"), created.isEmpty() ? app::dateTimeText(app::Clock::now()) : created},
                  {QStringLiteral("sPwd"), passwordHash},
                  {QStringLiteral("sNote"), note.trimmed()}});
}

bool isValidDatabaseName(const QString& name)
{
    // The limit counts UTF-8 bytes, not characters. Each CJK ideograph takes three bytes, so 21
    // ideographs (63 bytes) pass and 22 fail.
    if (name.isEmpty() || name.toUtf8().size() > 63) return false;
    // Checks UTF-16 units one by one. A character outside the BMP arrives as surrogate halves,
    // which fall in neither range and are rejected.
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ascii = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
        // CJK unified ideographs with extension A and the compatibility block.
        const bool cjk = (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0xF900 && u <= 0xFAFF);
        if (!ascii && !cjk) return false;
    }
    return true;
}

QString quoteIdentifier(const QString& name)
{
    QString t = name;
    // Doubles each embedded quote before wrapping the name: a"b becomes "a""b".
    t.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

} // namespace kv::db::schema
