#pragma once

namespace kv::ui {

// Qt's own Chinese texts (file, print and colour dialogs, context menus of text boxes),
// from the translations the system's Qt ships. Without them the program still runs, with
// those dialogs in English. Returns whether they were loaded.
bool installQtChineseTranslations();

} // namespace kv::ui
