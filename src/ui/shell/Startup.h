#pragma once
#include <functional>

namespace kv { class Tdm; }

namespace kv::ui {

class TfrmLogin;
class TfrmSelectDB;

// How the start-up shows its two modal windows; tests drive them instead.
struct StartupDialogs {
    // Shows the account-set window (already opened on its catalogue) until it closes.
    std::function<void(TfrmSelectDB&)> selectDB;
    // Shows the login until it closes.
    std::function<void(TfrmLogin&)> login;
};

// Steps 3 to 6 of the start: reads MultiDB and DBType, lets the user choose the account
// set when either is 929, creates the data module (connection, settings, reminders) and
// runs the login. True when the main window is to open; false after the message of
// whatever stopped it (the login is never shown after a failed connection).
bool startUp(Tdm& dm, const StartupDialogs& dialogs = {});

// Tool tips stay visible for this long everywhere.
void installToolTipDuration(int milliseconds);

} // namespace kv::ui
