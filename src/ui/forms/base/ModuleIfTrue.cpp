#include "forms/base/ModuleIfTrue.h"

#include "app/MenuCatalog.h"
#include "session/ModuleRights.h"
#include "session/Tdm.h"

#include <QWidget>

namespace kv::ui {

void ModuleIfTrue(Tdm& dm, const QString& AParentName, QWidget* Frm)
{
    if (!Frm) return;
    const QStringList denied = admin::deniedControls(dm.con(), dm.currentOperator.code, admin::menuItemForRightsKey(AParentName));
    if (denied.isEmpty()) return;
    for (QWidget* w : Frm->findChildren<QWidget*>()) {
        for (const QString& name : denied)
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) w->setEnabled(false);
    }
}

} // namespace kv::ui
