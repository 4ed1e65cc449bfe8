#pragma once
#include "db/DbError.h"

namespace kv::db {

// The account set could not be opened at start-up. message() is complete and ready to
// show; in server mode the start-up then offers the server window.
class ConnectError : public DbError {
public:
    ConnectError(const QString& message, bool serverMode) : DbError(message), m_serverMode(serverMode) {}
    bool serverMode() const { return m_serverMode; }

private:
    bool m_serverMode;
};

} // namespace kv::db
