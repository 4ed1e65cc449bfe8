#pragma once
#include <QString>

namespace kv::ui {

class TfrmBase;

// What a window needs of the main window it lives in: removing its tab when it closes and
// running main-menu items (the home page, the reminders, links between windows). Windows
// created without a main window (dialogs, tests) have none.
class Shell {
public:
    virtual ~Shell() = default;
    // Removes the tab of a tabbed window that is closing (CloseMPISheet).
    virtual void CloseMPISheet(TfrmBase* window) = 0;
    // Whether the operator may choose the main-menu item (MenuPop's verdict).
    virtual bool isMenuItemEnabled(const QString& itemName) const = 0;
    // Runs the item exactly as if chosen from the menu; false when it is disabled or unknown.
    virtual bool runMenuItem(const QString& itemName) = 0;
    // Closes every window without a question and starts the program again at the login:
    // after the account set was replaced under them, nothing open may go on showing or
    // writing what belonged to the old one.
    virtual void restartIntoLogin() {}
};

} // namespace kv::ui
