#pragma once
#include <QSqlDatabase>
#include <QSqlDriver>
#include <libpq-fe.h>

namespace kv::db {

// The libpq connection under Qt's driver, for what only libpq itself does (COPY, the
// connection's state, client-side password hashing); nullptr when the connection is not
// an open PostgreSQL one. Qt names the handle's type after the struct or the typedef,
// depending on its version.
inline PGconn* pgHandle(const QSqlDatabase& h)
{
    if (!h.driver()) return nullptr;
    const QVariant v = h.driver()->handle();
    if (!v.isValid()) return nullptr;
    const char* type = v.typeName();
    if (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0) return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

} // namespace kv::db
