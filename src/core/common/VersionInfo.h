#pragma once
#include <QString>

namespace kv {

// The program's own version, set by the build ("1.0.0").
// Full text, shown in the about box and the system information ("1.0.0").
QString GetFileVersionText();
// Major and minor joined by ".", shown in the main window's caption ("1.0").
QString GetVersionNumber();

} // namespace kv
