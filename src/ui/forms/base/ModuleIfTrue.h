#pragma once
#include <QString>

class QWidget;
namespace kv { class Tdm; }

namespace kv::ui {

// Disables the controls of form that the current operator may not use, by the rights kept
// under the main-menu item parentName. Nothing is ever enabled; menu actions of the
// window's own pop-up menus are not controls and are left alone. Database errors propagate.
void ModuleIfTrue(Tdm& dm, const QString& parentName, QWidget* form);

} // namespace kv::ui
