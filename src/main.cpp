#include "app/AppContext.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvelta"));
    kv::app::fixRegionalFormats();
    QLabel l(QStringLiteral("Korvelta"));
    l.show();
    return app.exec();
}
