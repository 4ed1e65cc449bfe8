#include "app/AppContext.h"
#include "db/Tdm.h"
#include "forms/base/TfrmBase.h"
#include "shell/Startup.h"
#include "shell/TfrmMain.h"
#include "widgets/QtPrompter.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvelta"));
    kv::ui::installToolTipDuration(10000);
    kv::app::fixRegionalFormats();
    kv::ui::QtPrompter prompter;
    kv::ScopedPrompter promptScope(&prompter);

    kv::Tdm dm(kv::app::applicationDirectory());
    if (!kv::ui::StartUp(dm)) return 0;

    kv::ui::TfrmMain main(dm);
    main.show();
    main.showHomePage();
    return app.exec();
}
