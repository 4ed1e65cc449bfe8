/*
 * Puts files in place only where nothing exists yet: a new file is created with O_EXCL and mode
 * 0600, so it never overwrites an existing one and only its owner can read it. Each function
 * reports failure rather than throwing; the copying ones return an empty string on success,
 * "EEXIST" when the target is already there, or the system's error text.
 */
#include "db/ExclusiveFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kv::db {

namespace {

QString errnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Writes all of buf, retrying short writes and interrupted calls.
bool writeAll(int fd, const char* buf, ssize_t n)
{
    // A zero-byte write would loop forever; errno from a failed write is left for the caller to
    // read.
    while (n > 0) {
        const ssize_t w = ::write(fd, buf, size_t(n));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        buf += w;
        n -= w;
    }
    return true;
}

} // namespace

bool createPrivateFile(const QString& path)
{
    // Creates an empty owner-only file and fails when the path already exists.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString copyToNewFile(const QString& source, const QString& target)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errnoText(errno);
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return e == EEXIST ? QStringLiteral("EEXIST") : errnoText(e);
    }
    QString error;
    char buf[1 << 16];
    for (;;) {
        const ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        // Reaching end of file gives r == 0, which writeAll accepts before the loop breaks.
        if (r < 0 || !writeAll(out, buf, r)) {
            error = errnoText(errno);
            break;
        }
        if (r == 0) break;
    }
    // A backup that only reached the page cache is not a backup: a full disk or a pulled
    // stick shows up here, not later.
    if (error.isEmpty() && ::fsync(out) != 0) error = errnoText(errno);
    if (::close(out) != 0 && error.isEmpty()) error = errnoText(errno);
    ::close(in);
    // A failed copy leaves no partial target behind.
    if (!error.isEmpty()) QFile::remove(target);
    return error;
}

QString publishExclusively(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(target);
    // A hard link makes the target appear whole in one step and fails with EEXIST when it exists;
    // the source is removed on every path.
    if (::link(from.constData(), to.constData()) == 0) {
        QFile::remove(source);
        return {};
    }
    const int e = errno;
    if (e == EEXIST) {
        QFile::remove(source);
        return QStringLiteral("EEXIST");
    }
    // When linking fails for any other reason, an exclusive copy is made instead.
    const QString error = copyToNewFile(source, target);
    QFile::remove(source);
    return error;
}

} // namespace kv::db
