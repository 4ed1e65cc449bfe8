/*
 * Returns the build-set version text, and its first two dot-separated parts with any missing part
 * read as 0.
 */
#include "common/VersionInfo.h"

#include <QStringList>

namespace kv {

QString GetFileVersionText()
{
    return QStringLiteral(KV_VERSION);
}

QString GetVersionNumber()
{
    const QStringList parts = GetFileVersionText().split(QLatin1Char('.'));
    return parts.value(0, QStringLiteral("0")) + QLatin1Char('.') + parts.value(1, QStringLiteral("0"));
}

} // namespace kv
