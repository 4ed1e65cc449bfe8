/*
 * Shared builders for the small administration dialogs: each edit and button gets its object name
 * and common defaults, and layOutDialog stacks a field layout above a right-aligned button row.
 */
#include "admin/DialogParts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::ui {

QLineEdit* newEdit(QWidget* parent, const char* name, int maxLength, bool masked)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(220);
    // A maxLength of 0 or less keeps Qt's default limit.
    if (maxLength > 0) e->setMaxLength(maxLength);
    if (masked) e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton* newButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter moves between fields; only a click or the button's own key presses it.
    b->setAutoDefault(false);
    return b;
}

QBoxLayout* layOutDialog(QWidget* dialog, QLayout* fields, const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    // Creating the box layout with the dialog installs it there, so the dialog owns both the
    // fields and the button row.
    auto* main = new QVBoxLayout(dialog);
    main->addLayout(fields);
    main->addLayout(row);
    return main;
}

} // namespace kv::ui
