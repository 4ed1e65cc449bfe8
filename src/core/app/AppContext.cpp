/*
 * Works out where the program finds its shipped files and keeps its run-time files, holds the
 * process-wide clock that Clock and ScopedClock swap, and sets the default locale once for the
 * run.
 */
#include "app/AppContext.h"
#include "app/InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>

namespace kv::app {

namespace {
std::function<QDateTime()> g_clock;
}

QString installedDataDirectory()
{
    // Without an application object there is no program path to look beside, so the program counts
    // as running from its build tree.
    if (!QCoreApplication::instance()) return {};
    const QDir share(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/korvelta"));
    return share.exists(QStringLiteral("Reports")) ? share.absolutePath() + QLatin1Char('/') : QString();
}

QString applicationDirectory()
{
    QString dir = qEnvironmentVariable("KORVELTA_HOME");
    if (dir.isEmpty() && !installedDataDirectory().isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/korvelta");
    if (dir.isEmpty()) dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    dir = QDir(dir.trimmed()).absolutePath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

// An empty std::function tests false, which is how Clock::set({}) from ~ScopedClock returns to the
// system time.
QDateTime Clock::now() { return g_clock ? g_clock() : QDateTime::currentDateTime(); }

void Clock::set(std::function<QDateTime()> source) { g_clock = std::move(source); }

void fixRegionalFormats()
{
    // The C locale gives "." decimals and no grouping surprises; every date and time the
    // program shows is formatted explicitly through dateText/timeText.
    QLocale c(QLocale::Chinese, QLocale::China);
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(c);
}

} // namespace kv::app
