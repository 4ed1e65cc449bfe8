/*
 * Starts the desktop application. It sets up Qt, translations, regional formats and the dialog
 * prompter, then lays out the install directory. Startup runs against Tdm before the main window
 * opens.
 */
#include "app/AppContext.h"
#include "session/Tdm.h"
#include "db/schema/AccountSetFiles.h"
#include "forms/base/TfrmBase.h"
#include "shell/QtTranslations.h"
#include "shell/Startup.h"
#include "shell/TfrmMain.h"
#include "widgets/QtPrompter.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvelta"));
    kv::ui::installToolTipDuration(10000);
    kv::ui::installQtChineseTranslations();
    kv::app::fixRegionalFormats();
    kv::ui::QtPrompter prompter;
    // Prompts raised from here to the end of main go through Qt dialogs.
    kv::ScopedPrompter promptScope(&prompter);

    const QString home = kv::app::applicationDirectory();
    try {
        kv::db::schema::layoutInstalledAppDir(home);
    } catch (const std::exception& e) {
        kv::ShowError(kv::ui::errorText(e));
        // A failed layout shows the error and exits with 1. A declined startUp exits with 0.
        return 1;
    }
    kv::Tdm dm(home);
    if (!kv::ui::startUp(dm)) return 0;

    kv::ui::TfrmMain main(dm);
    main.showOnScreen();
    main.showHomePage();
    return app.exec();
}
