#pragma once
#include <QString>

namespace kv::app {

// Who makes the program, as its windows name it (the export dialog's title, the help menu,
// the status bar). Kept in one place so that a reseller changes one file.
inline const QString kMakerName = QStringLiteral("Korvelta");
inline const QString kMakerWebSite = QStringLiteral("https://www.korvelta.com");
// Where the help menu's online consultation leads.
inline const QString kMakerSupportUrl = QStringLiteral("https://www.korvelta.com/support");

} // namespace kv::app
