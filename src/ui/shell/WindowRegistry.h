#pragma once
#include <QHash>
#include <QString>
#include <functional>

class QWidget;
namespace kv { class Tdm; }

namespace kv::ui {

class Shell;
class TfrmBase;

// What a window opened from the main menu receives.
struct WindowContext {
    Tdm& dm;
    Shell& shell;
    QWidget* mainWindow;
};

// What each main-menu item does, filled by the subsystems (registerAllWindows) so the
// main window knows no window class itself. An item without an entry is present and
// guarded by rights but tells the user it is not provided yet.
class WindowRegistry {
public:
    using TabFactory = std::function<TfrmBase*(const WindowContext&)>;
    using Command = std::function<void(const WindowContext&)>;

    struct Entry {
        QString className;  // tab windows: one instance per class
        TabFactory create;  // tab windows
        Command run;        // everything else (modal dialogs, actions)
    };

    // The item opens a window of className in a tab of the main window.
    void addTab(const QString& item, const QString& className, TabFactory create);
    // The item runs a command. Also used for windows the main window opens by class name
    // ("TfrmShowStockWarning", "TfrmStartTip").
    void addCommand(const QString& item, Command run);

    const Entry* find(const QString& item) const;
    bool contains(const QString& item) const { return find(item) != nullptr; }

private:
    QHash<QString, Entry> m_entries; // lower-case item name
};

// Registers every window and command the program has; each subsystem adds its own.
void registerAllWindows(WindowRegistry& registry);

} // namespace kv::ui
