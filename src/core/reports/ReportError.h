#pragma once
#include <QString>
#include <stdexcept>

namespace kv::reports {

// A failure of the report engine with a complete Chinese message that names the place
// (template file and line, band, object) so a person can mend the template.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kv::reports
