#pragma once
#include <QString>
#include <functional>

namespace kv::ui {

// Opens a file or address with the desktop's default program (an exported workbook, the
// help file, the web site). Tests install their own opener so that nothing is started.
void openWithDefaultProgram(const QString& fileOrUrl);
// Replaces the opener; an empty function restores the desktop's.
void setDefaultProgramOpener(std::function<void(const QString&)> opener);

// Starts the program file again (the main window's restart); tests install their own.
void startProgramAgain();
void setProgramStarter(std::function<void()> starter);

} // namespace kv::ui
