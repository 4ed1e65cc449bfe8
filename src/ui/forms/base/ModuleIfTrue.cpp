/*
 * Disables each descendant widget of form whose object name matches, ignoring case, a control
 * denied to the current operator under the menu item for parentName.
 */
#include "forms/base/ModuleIfTrue.h"

#include "app/MenuCatalog.h"
#include "session/ModuleRights.h"
#include "session/Tdm.h"

#include <QWidget>

namespace kv::ui {

void ModuleIfTrue(Tdm& dm, const QString& parentName, QWidget* form)
{
    if (!form) return;
    const QStringList denied = admin::deniedControls(dm.con(), dm.currentOperator.code, admin::menuItemForRightsKey(parentName));
    // With no denied names the widget walk is skipped.
    if (denied.isEmpty()) return;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        for (const QString& name : denied)
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) w->setEnabled(false);
    }
}

} // namespace kv::ui
