/*
 * Three event filters for the key handling of bill windows; each acts only on key presses and lets
 * every other event through. One empties a picker field on Backspace or Delete, one turns a plain
 * Enter into Tab, and one hands each key to a caller's test.
 */
#include "forms/base/BillKeyFilters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace kv::ui {

PickerFieldKeys::PickerFieldKeys(QLineEdit* field, std::function<bool()> editable)
    : QObject(field), m_editable(std::move(editable))
{
}

bool PickerFieldKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete) return false;
    // The key is taken whether or not the field is cleared, so the line edit never deletes
    // characters itself.
    if (m_editable()) static_cast<QLineEdit*>(watched)->clear();
    return true;
}

bool HeaderEnterMovesOn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only a plain Enter or keypad Enter moves on; any other modifier leaves the key to the
    // widget.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    // An open list chooses its item with Enter.
    if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->view()->isVisible()) return false;
    // As Tab would: the next field in the window's order.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // The synthetic Tab goes to the watched widget itself, whose focus handling moves to the next
    // field.
    QApplication::sendEvent(watched, &tab);
    return true;
}

bool KeyHook::eventFilter(QObject*, QEvent* event)
{
    // Only key presses reach the hook, and its result decides whether the key is taken.
    return event->type() == QEvent::KeyPress && m_hook(static_cast<QKeyEvent*>(event));
}

} // namespace kv::ui
