#pragma once
#include <QList>
#include <QString>

class QBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kv::ui {

// The parts the small administration dialogs are made of. Controls carry their component
// names, which rights and tests find them by.
QLineEdit* newEdit(QWidget* parent, const char* name, int maxLength = 0, bool masked = false);
QPushButton* newButton(QWidget* parent, const char* name, const QString& caption);
// The fields on top, the buttons at the right below them; returns the dialog's layout.
QBoxLayout* layOutDialog(QWidget* dialog, QLayout* fields, const QList<QPushButton*>& buttons);

} // namespace kv::ui
