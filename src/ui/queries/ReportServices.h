#pragma once
#include "forms/base/TfrmBaseQueryManager.h"

namespace kv::ui {

// Shows a saved bill in the entry window of its kind, read-only and modal. False when the
// program has no entry window for the kind.
bool openBillForView(Tdm& dm, const QString& kind, const QString& billCode, QWidget* parent);

// What the report windows of the program use: the report window, the selection dialogs of
// the data module and the bill entry windows.
QueryServices reportServicesOf(Tdm& dm);

} // namespace kv::ui
