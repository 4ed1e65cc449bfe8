#pragma once
#include <QString>
#include <stdexcept>

namespace kv::cli {

// Why a command stopped: the one line printed on standard error, and the exit code.
// Everything a command wrote before is rolled back or was never started.
class CliError : public std::runtime_error {
public:
    enum Code { Failure = 1, Usage = 2, Refused = 3 };
    explicit CliError(const QString& message, int code = Failure)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code) {}
    const QString& message() const { return m_message; }
    int code() const { return m_code; }

private:
    QString m_message;
    int m_code;
};

} // namespace kv::cli
