/*
 * Checks a control's name, ignoring case, against the controls denied to the operator in that
 * window.
 */
#include "session/SaleRights.h"

#include "session/ModuleRights.h"

namespace kv::admin {

bool mayUseControl(db::Database& db, const QString& userCode, const QString& parentName, const QString& control)
{
    return !deniedControls(db, userCode, parentName).contains(control, Qt::CaseInsensitive);
}

} // namespace kv::admin
