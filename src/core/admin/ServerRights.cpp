#include "admin/ServerRights.h"

#include "admin/StoredSecrets.h"
#include "common/PasswordHash.h"
#include "db/schema/Schema.h"
#include "db/schema/TableDef.h"

#include "db/PgHandle.h"

namespace kv::admin {

namespace {

using db::quoteLiteral;
using db::schema::quoteIdentifier;

// Longest operator code (the operator dialog's limit) and PostgreSQL's longest name.
constexpr int kCodeMaxChars = 10;
constexpr int kNameMaxBytes = 63;

// The functions run with the owner's rights (SECURITY DEFINER) and check the caller
// themselves; search_path is fixed so that a caller's own objects cannot stand in.
QString loginFunction(const ServerRoles& r)
{
    QString f = QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION kv_set_operator_login(p_code text, p_verifier text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $fn$
DECLARE
  r text := @PREFIX@ || p_code;
BEGIN
  IF NOT pg_has_role(session_user, @ADMIN@, 'MEMBER') THEN
    RAISE EXCEPTION '只有系统管理员可以设置操作员的服务器登录。' USING ERRCODE = '42501';
  END IF;
  IF p_code !~ '^[A-Za-z0-9]{1,10}$' THEN
    RAISE EXCEPTION '非法的用户编号。';
  END IF;
  IF p_verifier !~ '^SCRAM-SHA-256[$]' THEN
    RAISE EXCEPTION '服务器登录密码只接受 SCRAM 形式。';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM ZlUserInfo WHERE LOWER(UserCode) = LOWER(p_code)) THEN
    RAISE EXCEPTION '此用户编码不存在。';
  END IF;
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r) THEN
    IF NOT pg_has_role(r, @APP@, 'MEMBER') THEN
      RAISE EXCEPTION '服务器上已有同名的其他角色：%', r;
    END IF;
    EXECUTE format('ALTER ROLE %I LOGIN PASSWORD %L', r, p_verifier);
  ELSE
    EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE %I', r, p_verifier, @APP@);
  END IF;
  INSERT INTO ZlUserRole(RoleName, UserCode) VALUES (r, p_code) ON CONFLICT (RoleName) DO NOTHING;
END
$fn$)SQL");
    return f.replace(QStringLiteral("@PREFIX@"), quoteLiteral(r.operatorPrefix))
        .replace(QStringLiteral("@ADMIN@"), quoteLiteral(r.admin))
        .replace(QStringLiteral("@APP@"), quoteLiteral(r.app));
}

// An operator changes their own password only by proving the stored one (the typed old
// password hashed with the stored hash's settings, or empty for an empty stored password):
// the stored hash and the login's SCRAM password change together, and the stored
// password cannot be emptied, only set to the hash of a password (an empty one included).
QString ownPasswordFunction()
{
    return QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION kv_change_own_password(p_old text, p_new text, p_verifier text) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $fn$
DECLARE
  v_code text;
  v_stored text;
BEGIN
  SELECT u.UserCode, COALESCE(TRIM(u.UserPassWord), '') INTO v_code, v_stored
    FROM ZlUserRole r JOIN ZlUserInfo u ON LOWER(u.UserCode) = LOWER(r.UserCode)
   WHERE r.RoleName = session_user;
  IF v_code IS NULL THEN
    RETURN false;
  END IF;
  IF NOT ((v_stored = '' AND p_old = '') OR (v_stored <> '' AND v_stored = p_old)) THEN
    RAISE EXCEPTION '旧密码不正确。' USING ERRCODE = '28P01';
  END IF;
  IF p_new !~ '^[$]argon2id[$]' THEN
    RAISE EXCEPTION '密码只按散列保存。';
  END IF;
  IF p_verifier !~ '^SCRAM-SHA-256[$]' THEN
    RAISE EXCEPTION '服务器登录密码只接受 SCRAM 形式。';
  END IF;
  UPDATE ZlUserInfo SET UserPassWord = p_new WHERE UserCode = v_code;
  EXECUTE format('ALTER ROLE %I PASSWORD %L', session_user, p_verifier);
  RETURN true;
END
$fn$)SQL");
}

// The hashes of passwords and answers are the owner's: anyone may learn how a stored hash
// was made (its settings, salt included) and ask whether a hash made with them is the
// stored one, never read the hash.
QStringList secretFunctions()
{
    return {QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION kv_secret_settings(p_code text, p_which text) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $fn$
  SELECT (SELECT COALESCE(regexp_replace(TRIM(CASE WHEN p_which = 'answer' THEN UserDaan ELSE UserPassWord END),
                                         '[$][^$]*$', ''), '')
            FROM ZlUserInfo WHERE LOWER(UserCode) = LOWER(p_code) LIMIT 1)
$fn$)SQL"),
            QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION kv_secret_matches(p_code text, p_which text, p_hash text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $fn$
  SELECT EXISTS (SELECT 1 FROM ZlUserInfo
                  WHERE LOWER(UserCode) = LOWER(p_code) AND p_hash <> ''
                    AND TRIM(CASE WHEN p_which = 'answer' THEN UserDaan ELSE UserPassWord END) = p_hash)
$fn$)SQL")};
}

// A log row written under an operator's own login bears that operator's name, whatever
// the statement said: nobody writes into the log in another's name.
QString logNameFunction()
{
    return QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION kv_syslog_operator() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $fn$
DECLARE
  v_name text;
BEGIN
  SELECT COALESCE(NULLIF(TRIM(u.UserName), ''), r.UserCode) INTO v_name
    FROM ZlUserRole r LEFT JOIN ZlUserInfo u ON LOWER(u.UserCode) = LOWER(r.UserCode)
   WHERE r.RoleName = session_user;
  IF FOUND THEN
    NEW.sUserName := LEFT(v_name, 50);
  END IF;
  RETURN NEW;
END
$fn$)SQL");
}

// Emptying the log stays the administrator's (the operation-log window); nobody else
// removes a row, and the emptying itself is the log's first new row.
QString clearLogFunction(const ServerRoles& r)
{
    QString f = QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION kv_clear_syslog() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $fn$
BEGIN
  IF NOT pg_has_role(session_user, @ADMIN@, 'MEMBER') THEN
    RAISE EXCEPTION '只有系统管理员可以清空操作日志。' USING ERRCODE = '42501';
  END IF;
  DELETE FROM SysLog;
  INSERT INTO SysLog(dDate, sUserName, sNote) VALUES (LOCALTIMESTAMP(0), session_user, '清空操作日志');
END
$fn$)SQL");
    return f.replace(QStringLiteral("@ADMIN@"), quoteLiteral(r.admin));
}

void createRoleIfMissing(db::Database& d, const QString& role, const QString& attributes)
{
    if (d.exists(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname=:sRole"), {{QStringLiteral("sRole"), role}})) return;
    d.exec(QStringLiteral("CREATE ROLE %1 %2").arg(quoteIdentifier(role), attributes));
}

} // namespace

ServerRoles serverRolesOf(const QString& set)
{
    return {set + QStringLiteral("_owner"), set + QStringLiteral("_app"), set + QStringLiteral("_admin"),
            set + QStringLiteral("_op_"), set + QStringLiteral("_read")};
}

void provisionServerRights(const db::PgOptions& server, const QString& set, const QString& catalog)
{
    if (!db::schema::isValidDatabaseName(set)) throw db::DbError(QStringLiteral("账套名称不合法：%1").arg(set));
    const ServerRoles r = serverRolesOf(set);
    if (r.operatorRole(QString(kCodeMaxChars, QLatin1Char('x'))).toUtf8().size() > kNameMaxBytes)
        throw db::DbError(QStringLiteral("账套名称太长，放不下操作员的服务器登录名：%1").arg(set));
    db::PgOptions o = server;
    o.database = set;
    auto d = db::Database::openPostgres(o);
    const QString owner = quoteIdentifier(r.owner);
    const QString app = quoteIdentifier(r.app);
    const QString admin = quoteIdentifier(r.admin);
    const QString reader = quoteIdentifier(r.reader);
    const QString database = quoteIdentifier(set);

    db::Transaction tx(*d);
    createRoleIfMissing(*d, r.owner, QStringLiteral("NOLOGIN"));
    createRoleIfMissing(*d, r.app, QStringLiteral("NOLOGIN"));
    createRoleIfMissing(*d, r.admin, QStringLiteral("NOLOGIN"));
    createRoleIfMissing(*d, r.reader, QStringLiteral("NOLOGIN"));
    // The owner makes the operators' logins, through the checked function only.
    d->exec(QStringLiteral("ALTER ROLE %1 CREATEROLE").arg(owner));
    d->exec(QStringLiteral("GRANT %1 TO %2").arg(app, admin));
    // The shared login (in <set>_app) may take the reading role for the web pages.
    d->exec(QStringLiteral("GRANT %1 TO %2").arg(reader, app));

    d->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ZlUserRole (RoleName VARCHAR(63) PRIMARY KEY, UserCode VARCHAR(20) NOT NULL)"));
    d->exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(database, owner));
    d->exec(QStringLiteral("ALTER SCHEMA public OWNER TO %1").arg(owner));
    QStringList tables;
    for (const auto& t : db::schema::accountSetTables()) tables << t.name;
    tables << QStringLiteral("ZlUserRole");
    for (const QString& t : tables) d->exec(QStringLiteral("ALTER TABLE %1 OWNER TO %2").arg(t, owner));

    // Nothing for anyone by default; the groups get what the program needs.
    d->exec(QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(database));
    d->exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2, %3").arg(database, app, reader));
    d->exec(QStringLiteral("REVOKE ALL ON SCHEMA public FROM PUBLIC"));
    d->exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO %1, %2").arg(app, reader));
    d->exec(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1, %2, %3").arg(app, admin, reader));
    d->exec(QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %1").arg(reader));
    d->exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(reader));
    d->exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(app));
    d->exec(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(app));
    d->exec(QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON ZlUserInfo, ZlUserModule, ZlFunModule, ZlUserRole, SysVersion FROM %1").arg(app));
    d->exec(QStringLiteral("REVOKE UPDATE, DELETE ON SysLog FROM %1").arg(app));
    d->exec(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON ZlUserInfo, ZlUserModule, ZlFunModule TO %1").arg(admin));
    // Every column of the operators but the hashes.
    d->exec(QStringLiteral("REVOKE SELECT ON ZlUserInfo FROM %1, %2").arg(app, reader));
    d->exec(QStringLiteral("GRANT SELECT (UserCode, UserName, UserNote, UseState, UserWenTi) ON ZlUserInfo TO %1, %2").arg(app, reader));

    // The password function of an earlier provisioning took the new hash alone.
    d->exec(QStringLiteral("DROP FUNCTION IF EXISTS kv_change_own_password(text)"));
    const QStringList functions{QStringLiteral("kv_set_operator_login(text, text)"), QStringLiteral("kv_clear_syslog()"),
                                QStringLiteral("kv_change_own_password(text, text, text)"),
                                QStringLiteral("kv_secret_settings(text, text)"),
                                QStringLiteral("kv_secret_matches(text, text, text)"), QStringLiteral("kv_syslog_operator()")};
    for (const QString& f : QStringList{loginFunction(r), ownPasswordFunction(), clearLogFunction(r), logNameFunction()} + secretFunctions())
        d->exec(f);
    for (const QString& f : functions) {
        d->exec(QStringLiteral("ALTER FUNCTION %1 OWNER TO %2").arg(f, owner));
        d->exec(QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(f));
    }
    d->exec(QStringLiteral("GRANT EXECUTE ON FUNCTION kv_set_operator_login(text, text), kv_clear_syslog() TO %1").arg(admin));
    d->exec(QStringLiteral("GRANT EXECUTE ON FUNCTION kv_change_own_password(text, text, text), kv_secret_settings(text, text), "
                           "kv_secret_matches(text, text, text) TO %1").arg(app));
    d->exec(QStringLiteral("DROP TRIGGER IF EXISTS kv_syslog_operator ON SysLog"));
    d->exec(QStringLiteral("CREATE TRIGGER kv_syslog_operator BEFORE INSERT ON SysLog FOR EACH ROW EXECUTE FUNCTION kv_syslog_operator()"));

    // Logins for the operators there are, without a password until the administrator sets one.
    for (const db::Row& row : d->rows(QStringLiteral("SELECT UserCode FROM ZlUserInfo"))) {
        const QString code = row.text(QStringLiteral("UserCode"));
        bool plain = !code.isEmpty() && code.size() <= kCodeMaxChars;
        for (QChar c : code) plain = plain && c.unicode() < 128 && c.isLetterOrNumber();
        if (!plain) continue; // such a code cannot have been typed in the operator dialog
        const QString role = r.operatorRole(code);
        const bool isAdmin = code.compare(QLatin1String(db::schema::kAdminCode), Qt::CaseInsensitive) == 0;
        createRoleIfMissing(*d, role, QStringLiteral("LOGIN IN ROLE %1").arg(isAdmin ? admin : app));
        d->exec(QStringLiteral("INSERT INTO ZlUserRole(RoleName, UserCode) VALUES(:sRole, :sCode) ON CONFLICT (RoleName) DO NOTHING"),
                {{QStringLiteral("sRole"), role}, {QStringLiteral("sCode"), code}});
    }
    tx.commit();

    // The account-set window lists the sets from the catalogue: reading it is all an
    // operator may do there.
    if (!d->exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname=:sName"), {{QStringLiteral("sName"), catalog}})) return;
    o.database = catalog;
    auto c = db::Database::openPostgres(o);
    db::Transaction ctx(*c);
    c->exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(quoteIdentifier(catalog), app));
    c->exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(app));
    // The list, not the sets' password hashes.
    c->exec(QStringLiteral("REVOKE SELECT ON MultiDBTable FROM %1").arg(app));
    c->exec(QStringLiteral("GRANT SELECT (DBName, DBData, DBNote) ON MultiDBTable TO %1").arg(app));
    ctx.commit();
}

bool hasServerRights(db::Database& d)
{
    if (d.isSqlite()) return false;
    return d.exists(QStringLiteral("SELECT 1 FROM pg_proc WHERE proname='kv_set_operator_login'"));
}

namespace {

// The SCRAM verifier of a password, computed by libpq on this side of the line.
QString scramVerifier(db::Database& d, const QString& role, const QString& password)
{
    PGconn* c = db::pgHandle(d.handle());
    if (!c) throw db::DbError(QStringLiteral("不是 PostgreSQL 连接。"));
    char* verifier = PQencryptPasswordConn(c, password.toUtf8().constData(), role.toUtf8().constData(), "scram-sha-256");
    if (!verifier) throw db::DbError(QString::fromUtf8(PQerrorMessage(c)).trimmed());
    const QString v = QString::fromUtf8(verifier);
    PQfreemem(verifier);
    return v;
}

} // namespace

void setOperatorLogin(db::Database& d, const QString& code, const QString& password)
{
    const QString role = serverRolesOf(d.location()).operatorRole(code.trimmed());
    d.scalar(QStringLiteral("SELECT kv_set_operator_login(:sCode, :sVerifier)"),
             {{QStringLiteral("sCode"), code.trimmed()}, {QStringLiteral("sVerifier"), scramVerifier(d, role, password)}});
}

bool connectedAsOperator(db::Database& d)
{
    return hasServerRights(d) && d.exists(QStringLiteral("SELECT 1 FROM ZlUserRole WHERE RoleName = session_user"));
}

void changeOwnServerPassword(db::Database& d, const QString& code, const QString& oldPassword, const QString& newPassword)
{
    const QString role = d.scalar(QStringLiteral("SELECT session_user")).toString();
    const auto proof = serverProofOf(d, code, Secret::Password, oldPassword);
    if (!proof) throw db::DbError(QStringLiteral("旧密码不正确。"));
    // The new login password travels as libpq's SCRAM verifier, never as the password.
    const bool changed = d.scalar(QStringLiteral("SELECT kv_change_own_password(:sOld, :sNew, :sVerifier)"),
                                  {{QStringLiteral("sOld"), *proof},
                                   {QStringLiteral("sNew"), hashPassword(newPassword)},
                                   {QStringLiteral("sVerifier"), scramVerifier(d, role, newPassword)}})
                             .toBool();
    if (!changed) throw db::DbError(QStringLiteral("当前登录不是操作员，不能修改密码。"));
}

} // namespace kv::admin
