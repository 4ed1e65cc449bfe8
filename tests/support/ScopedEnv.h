#pragma once
#include <QByteArray>
#include <QtGlobal>

namespace kv::test {

// An environment variable set for a scope, and what was there before put back however the
// scope ends (a failed assertion, an exception), so the next test of the program starts
// from the environment it was given.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_before(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_wasSet) qputenv(m_name, m_before);
        else qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_before;
};

} // namespace kv::test
