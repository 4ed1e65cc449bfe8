#include "widgets/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QFileInfo>
#include <QUrl>

namespace kv::ui {

namespace {
std::function<void(const QString&)>& opener()
{
    static std::function<void(const QString&)> f;
    return f;
}
} // namespace

void openWithDefaultProgram(const QString& fileOrUrl)
{
    if (opener()) {
        opener()(fileOrUrl);
        return;
    }
    const QUrl url = fileOrUrl.contains(QLatin1String("://")) ? QUrl(fileOrUrl) : QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath());
    QDesktopServices::openUrl(url);
}

namespace {
std::function<void()>& starter()
{
    static std::function<void()> f;
    return f;
}
} // namespace

void startProgramAgain()
{
    if (starter()) {
        starter()();
        return;
    }
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
}

void setProgramStarter(std::function<void()> f) { starter() = std::move(f); }

void setDefaultProgramOpener(std::function<void(const QString&)> f) { opener() = std::move(f); }

} // namespace kv::ui
