#pragma once
// The files of one directory opened by anyone in this process or another, in the order
// they were opened (inotify): lets a test see that a writer asks for a lock file before it
// reads the file the lock guards, instead of pausing and hoping it did.
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace kv::test {

class FileOpens {
public:
    explicit FileOpens(const QString& dir) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0) inotify_add_watch(m_fd, QFile::encodeName(dir).constData(), IN_OPEN);
    }
    ~FileOpens()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // Waits until the file named is opened; false when it was not within the time.
    bool waitFor(const QString& name, int timeoutMs = 15000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!m_opened.contains(name)) {
            pollfd p{m_fd, POLLIN, 0};
            if (m_fd < 0 || deadline.hasExpired() || ::poll(&p, 1, int(qMax<qint64>(1, deadline.remainingTime()))) < 0) return false;
            readEvents();
        }
        return true;
    }
    // The names opened so far, one entry for each opening.
    const QStringList& opened() const { return m_opened; }
    // The names opened before the first opening of `name`.
    QStringList openedBefore(const QString& name) const
    {
        const qsizetype at = m_opened.indexOf(name);
        return at < 0 ? m_opened : m_opened.first(at);
    }

private:
    void readEvents()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (const char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0) m_opened << QFile::decodeName(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        }
    }

    int m_fd;
    QStringList m_opened;
};

} // namespace kv::test
