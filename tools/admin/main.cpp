// korvelta-admin: makes account sets, catalogues and the run-time directory, for the
// build, for installers and for the administrator of a PostgreSQL server.

#include "admin/ServerMove.h"
#include "admin/ServerRights.h"
#include "db/schema/AccountSetFiles.h"
#include "db/schema/Schema.h"
#include "db/schema/ServerSets.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <functional>

using namespace kv::db;
using namespace kv::db::schema;

namespace {

// One stream per output, kept for the whole run, so that every message goes through the same
// buffer.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// One subcommand. The number of '<' in args is how many positional arguments it takes, and run
// only sees them after that count has been checked.
struct Command {
    QString name;
    QString args;        // positional arguments for the help text
    QString description;
    bool server = false; // takes the connection options
    std::function<void(const QStringList& args, const QCommandLineParser& p)> run;
};

// The connection options are only added for commands with server set.
const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("PostgreSQL 服务器地址（默认 127.0.0.1）。"),
                                    QStringLiteral("host"), QStringLiteral("127.0.0.1"));
const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("端口（默认 5432）。"), QStringLiteral("port"),
                                    QStringLiteral("5432"));
// No default value. serverOptions falls back to PGUSER when the option is absent.
const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("登录用户（默认 PGUSER 或当前用户）。"),
                                    QStringLiteral("user"));
const QCommandLineOption sslModeOption(QStringLiteral("sslmode"),
                                       QStringLiteral("加密连接：disable、allow、prefer（默认）、require、verify-ca、verify-full。"),
                                       QStringLiteral("mode"), QStringLiteral("prefer"));
// A flag without a value. migrate requires exactly one of it or --to-sqlite.
const QCommandLineOption toPgOption(QStringLiteral("to-pg"), QStringLiteral("把单机账套文件复制到 PostgreSQL 服务器。"));
const QCommandLineOption toSqliteOption(QStringLiteral("to-sqlite"), QStringLiteral("把服务器账套复制为单机账套文件 <file>。"),
                                        QStringLiteral("file"));
const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("服务器上的账套名称（默认为文件名）。"),
                                    QStringLiteral("name"));
const QCommandLineOption noteOption(QStringLiteral("note"), QStringLiteral("账套说明。"), QStringLiteral("text"));
const QCommandLineOption resourcesOption(QStringLiteral("resources"),
                                         QStringLiteral("含 Reports/ 与 Excel/ 模板的目录，缺少的模板从这里复制。"),
                                         QStringLiteral("dir"));

// Builds the PostgreSQL connection from the options. The port must parse as 1 to 65535; "abc" or
// 70000 throws DbError naming the value given.
PgOptions serverOptions(const QCommandLineParser& p)
{
    PgOptions o;
    o.host = p.value(hostOption);
    bool ok = false;
    o.port = p.value(portOption).toInt(&ok);
    if (!ok || o.port <= 0 || o.port > 65535) throw DbError(QStringLiteral("端口不合法：%1").arg(p.value(portOption)));
    o.user = p.isSet(userOption) ? p.value(userOption) : qEnvironmentVariable("PGUSER");
    o.sslMode = p.value(sslModeOption);
    // The password is never an option (it would show in the process list): libpq reads
    // PGPASSWORD or the password file itself.
    o.database = QStringLiteral("postgres");
    return o;
}

// Builds the list anew on each call, in the order the usage text prints.
QList<Command> commands()
{
    return {
        {QStringLiteral("create-set"), QStringLiteral("<file.db>"),
         QStringLiteral("建立一个空的单机账套文件（全部表结构、管理员与权限目录）。"), false,
         [](const QStringList& a, const QCommandLineParser&) {
             // a[0] exists because runCommand has already checked the positional count.
             createSqliteAccountSet(a[0]);
             out() << QStringLiteral("已建立账套：%1").arg(a[0]) << Qt::endl;
         }},
        {QStringLiteral("create-catalog"), QStringLiteral("<MultiDB.db>"), QStringLiteral("建立一个空的账套目录文件。"), false,
         [](const QStringList& a, const QCommandLineParser&) {
             createSqliteCatalog(a[0]);
             out() << QStringLiteral("已建立账套目录：%1").arg(a[0]) << Qt::endl;
         }},
        {QStringLiteral("create-template"), QStringLiteral("<zqSale.db>"),
         QStringLiteral("建立新账套所复制的模板账套文件。"), false,
         [](const QStringList& a, const QCommandLineParser&) {
             // The template is built the same way as an ordinary account set.
             createSqliteAccountSet(a[0]);
             out() << QStringLiteral("已建立模板账套：%1").arg(a[0]) << Qt::endl;
         }},
        {QStringLiteral("layout"), QStringLiteral("<appdir>"),
         QStringLiteral("布置运行目录：data/默认账套.db、data/MultiDB.db、data/zqSale.db、Reports/、Excel/、Backup/、"
                        "GridDB/；只建立缺少的部分，已有的账套不会被覆盖。"),
         false,
         [](const QStringList& a, const QCommandLineParser& p) {
             // Without --resources, the value is empty. Only the parts created are printed.
             const LayoutResult r = layoutAppDir(a[0], p.value(resourcesOption));
             for (const QString& c : r.created) out() << QStringLiteral("已建立：%1").arg(QDir(a[0]).filePath(c)) << Qt::endl;
         }},
        {QStringLiteral("pg-create-catalog"), QString(),
         QStringLiteral("在 PostgreSQL 服务器上建立账套目录数据库 MutilDB。密码取自环境变量 PGPASSWORD 或 libpq 的密码文件。"),
         true,
         [](const QStringList&, const QCommandLineParser& p) {
             createServerCatalog(serverOptions(p));
             out() << QStringLiteral("已建立账套目录数据库：%1").arg(QString::fromLatin1(kServerCatalog)) << Qt::endl;
         }},
        {QStringLiteral("pg-create-set"), QStringLiteral("<name>"),
         QStringLiteral("在 PostgreSQL 服务器上建立账套数据库并登记到 MutilDB（默认账套密码）。名称只能由字母、数字、"
                        "下划线和汉字组成，最长 63 字节。密码取自环境变量 PGPASSWORD 或 libpq 的密码文件。"),
         true,
         [](const QStringList& a, const QCommandLineParser& p) {
             createServerAccountSet(serverOptions(p), a[0], p.value(noteOption));
             out() << QStringLiteral("已建立账套数据库：%1").arg(a[0]) << Qt::endl;
         }},
        {QStringLiteral("pg-provision"), QStringLiteral("<set>"),
         QStringLiteral("为服务器账套设置由服务器强制的权限：属主角色 <set>_owner（只做结构变更）、应用组 <set>_app、"
                        "管理员组 <set>_admin，并为每个操作员建立登录角色 <set>_op_<编码>（密码由管理员在程序中新增或修改"
                        "操作员时设置）。操作员不能写操作员与权限表、不能修改或删除操作日志、不能建立、修改或删除任何对象。"
                        "须由服务器管理员执行；可重复执行。密码取自 PGPASSWORD 或 libpq 的密码文件。"),
         true,
         [](const QStringList& a, const QCommandLineParser& p) {
             kv::admin::provisionServerRights(serverOptions(p), a[0]);
             const kv::admin::ServerRoles r = kv::admin::serverRolesOf(a[0]);
             out() << QStringLiteral("已设置账套 %1 的服务器权限：%2、%3、%4，操作员登录 %5<编码>。")
                          .arg(a[0], r.owner, r.app, r.admin, r.operatorPrefix)
                   << Qt::endl;
         }},
        {QStringLiteral("migrate"), QStringLiteral("<set>"),
         QStringLiteral("迁移账套。--to-pg：把单机账套文件 <set>（如 data/分店.db）复制为服务器上的新账套并登记到 MutilDB，"
                        "原文件不变；--to-sqlite <file>：把服务器账套 <set> 复制为单机账套文件。每张表一次复制、逐表核对行数与"
                        "金额数量合计；目标已存在时拒绝，失败时不留下半份账套。密码取自 PGPASSWORD 或 libpq 的密码文件。"),
         true,
         [](const QStringList& a, const QCommandLineParser& p) {
             // The equality is true both when neither option is given and when both are, and
             // either way the command stops.
             if (p.isSet(toPgOption) == p.isSet(toSqliteOption))
                 throw DbError(QStringLiteral("请指定 --to-pg 或 --to-sqlite <file> 之一。"));
             QElapsedTimer timer;
             timer.start();
             auto progress = [](const QString& table, qint64 rows) {
                 out() << QStringLiteral("  %1：%2 行").arg(table).arg(rows) << Qt::endl;
             };
             kv::db::MigrationResult r;
             QString target;
             if (p.isSet(toPgOption)) {
                 // Without --name, data/分店.db becomes a server set named 分店.
                 target = p.isSet(nameOption) ? p.value(nameOption) : QFileInfo(a[0]).completeBaseName();
                 r = kv::admin::moveSetToServer(a[0], serverOptions(p), target, progress);
             } else {
                 target = p.value(toSqliteOption);
                 r = kv::admin::copySetToFile(serverOptions(p), a[0], target, progress);
             }
             // Reports any databases left on the server by an earlier interrupted migration that
             // the move removed.
             if (!r.removedLeftovers.isEmpty())
                 out() << QStringLiteral("已删除以前中断的迁移留在服务器上的数据库：%1").arg(r.removedLeftovers.join(QStringLiteral("、")))
                       << Qt::endl;
             out() << QStringLiteral("已迁移到 %1：%2 张表，%3 行，已核对；用时 %4 秒。")
                          .arg(target)
                          .arg(r.tables.size())
                          .arg(r.rows)
                          .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
                   << Qt::endl;
         }},
    };
}

int positionalCount(const Command& c) { return c.args.isEmpty() ? 0 : int(c.args.count(QLatin1Char('<'))); }

void printUsage()
{
    out() << QStringLiteral("用法：korvelta-admin <命令> [参数] [--help]\n\n命令：\n");
    for (const Command& c : commands()) out() << QStringLiteral("  %1 %2\n      %3\n").arg(c.name, c.args, c.description);
    out().flush();
}

// Parses with only the options this command takes, so an option belonging to another command is a
// parse error. Exit codes are 0 for success, 1 for a failed command and 2 for a usage error.
int runCommand(const Command& c, const QStringList& arguments)
{
    QCommandLineParser p;
    p.setApplicationDescription(c.description);
    p.addHelpOption();
    if (c.server) {
        p.addOption(hostOption);
        p.addOption(portOption);
        p.addOption(userOption);
        p.addOption(sslModeOption);
    }
    if (c.name == QLatin1String("migrate")) {
        p.addOption(toPgOption);
        p.addOption(toSqliteOption);
        p.addOption(nameOption);
    }
    if (c.name == QLatin1String("pg-create-set")) p.addOption(noteOption);
    if (c.name == QLatin1String("layout")) p.addOption(resourcesOption);
    if (!c.args.isEmpty()) p.addPositionalArgument(c.args, QString(), c.args);

    QStringList argv = arguments;
    // Drops the command name so the parser sees the program name followed by the command's own
    // arguments, for example "korvelta-admin migrate a.db --to-pg" is parsed as "korvelta-admin
    // a.db --to-pg".
    argv.removeAt(1); // the command itself
    if (!p.parse(argv)) {
        err() << p.errorText() << Qt::endl;
        return 2;
    }
    if (p.isSet(QStringLiteral("help"))) {
        // Puts the command name into the help text's usage line.
        out() << p.helpText().replace(QStringLiteral("korvelta-admin"), QStringLiteral("korvelta-admin ") + c.name);
        out().flush();
        return 0;
    }
    const QStringList positional = p.positionalArguments();
    // A missing or extra argument prints the command's usage line instead of running it.
    if (positional.size() != positionalCount(c)) {
        err() << QStringLiteral("用法：korvelta-admin %1 %2").arg(c.name, c.args) << Qt::endl;
        return 2;
    }
    try {
        c.run(positional, p);
    } catch (const std::exception& e) {
        err() << QStringLiteral("失败：") << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvelta-admin"));
    const QStringList arguments = QCoreApplication::arguments();
    // With no command, the usage is printed and the exit code is 2. An explicit --help or -h
    // prints it and exits 0.
    if (arguments.size() < 2 || arguments[1] == QLatin1String("--help") || arguments[1] == QLatin1String("-h")) {
        printUsage();
        return arguments.size() < 2 ? 2 : 0;
    }
    for (const Command& c : commands()) {
        // Commands are matched by exact name, and the first match runs.
        if (c.name == arguments[1]) return runCommand(c, arguments);
    }
    // An unknown command is named, then followed by the usage and exit code 2.
    err() << QStringLiteral("未知命令：%1").arg(arguments[1]) << Qt::endl;
    printUsage();
    return 2;
}
