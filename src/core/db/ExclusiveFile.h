#pragma once
#include <QString>

namespace kv::db {

// Copies source to target, a name that must not exist yet: the target is created with
// O_EXCL and mode 0600, filled, flushed to disk with fsync and closed; on any failure the
// partial target is removed again. For file systems where link() is refused (FAT, exFAT,
// most network shares). Returns an empty string, or the reason it failed.
QString copyToNewFile(const QString& source, const QString& target);

// Makes a finished file appear under target without ever replacing an existing file:
// link() where the file system allows it, otherwise copyToNewFile. The source is removed
// in both cases. Returns an empty string, or the reason it failed ("EEXIST" means the
// target existed).
QString publishExclusively(const QString& source, const QString& target);

// Creates an empty file readable and writable by its owner only; false when it exists.
bool createPrivateFile(const QString& path);

// Flushes a file's contents to disk.
bool syncFile(const QString& path);

} // namespace kv::db
