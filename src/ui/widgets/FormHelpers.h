#pragma once
class QWidget;

namespace kv::ui {

// Empties every line edit and text box of the dialog and sets every date field to today.
void ClearInputs(QWidget* dialog);
// Disables every control and label of the dialog except the buttons named btnClose and
// btnPrint (names compared without regard to case), which stay usable.
void SetFormReadOnly(QWidget* dialog);

} // namespace kv::ui
