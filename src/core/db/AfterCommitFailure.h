#pragma once
#include <QString>
#include <stdexcept>

namespace kv::db {

// The data were committed, but something that follows them outside the database (a
// setting written after the commit) failed. It is not a failed save: a window reports the
// message as a warning and treats the record as stored; the command line prints its
// output and the message, and succeeds.
class AfterCommitFailure : public std::runtime_error {
public:
    explicit AfterCommitFailure(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kv::db
