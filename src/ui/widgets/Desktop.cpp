/*
 * Opens files or addresses with the desktop's default program and starts the program file again,
 * each through a replaceable hook. A non-empty hook installed by a setter takes over the call
 * completely; an empty one falls back to the desktop behaviour.
 */
#include "widgets/Desktop.h"

#include "common/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDesktopServices>
#include <QProcess>
#include <QFileInfo>
#include <QUrl>

namespace kv::ui {

namespace {
// A function-local static, so the hook exists before any caller or setter runs; it starts empty.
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
    // Anything containing "://" counts as an address and is passed on unchanged; the rest is a
    // local path, made absolute before it becomes a file URL.
    const bool isUrl = fileOrUrl.contains(QLatin1String("://"));
    if (!isUrl && !QFileInfo::exists(fileOrUrl)) {
        ShowWarning(QStringLiteral("找不到文件：%1").arg(QDir::toNativeSeparators(fileOrUrl)));
        return;
    }
    const QUrl url = isUrl ? QUrl(fileOrUrl) : QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath());
    if (!QDesktopServices::openUrl(url))
        ShowWarning(QStringLiteral("无法打开：%1\n系统中没有能打开它的程序。").arg(isUrl ? fileOrUrl : QDir::toNativeSeparators(fileOrUrl)));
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
    // The arguments after the program's own path are passed to the new process again.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
}

void setProgramStarter(std::function<void()> f) { starter() = std::move(f); }

void setDefaultProgramOpener(std::function<void(const QString&)> f) { opener() = std::move(f); }

} // namespace kv::ui
