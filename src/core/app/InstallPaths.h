#pragma once
#include <QString>

namespace kv::app {

// What an installed program ships beside it (<prefix>/share/korvelta: Reports, Excel,
// the manual); empty when the program runs from its build tree. An installed program
// keeps its run-time directory in the user's own data folder (~/.local/share/korvelta),
// since the program's folder is not theirs to write; applicationDirectory() says which.
QString installedDataDirectory();

} // namespace kv::app
