#pragma once
#include <QIcon>

namespace kv::ui {

// The picture of a main-menu item, shared by the menu and the home page's buttons.
QIcon itemIcon(const QString& itemName);

} // namespace kv::ui
