#pragma once
#include <QObject>
#include <functional>

class QKeyEvent;
class QLineEdit;

namespace kv::ui {

// Backspace and Delete empty a picker field, which takes no typing; the keys are taken
// whether or not the field may be changed now.
class PickerFieldKeys : public QObject {
public:
    PickerFieldKeys(QLineEdit* field, std::function<bool()> editable);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> m_editable;
};

// Enter in a header field without an Enter of its own (the date, a list, the invoice
// number) goes to the next field; in a dialog it would otherwise press a button.
class HeaderEnterMovesOn : public QObject {
public:
    explicit HeaderEnterMovesOn(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Runs a test on each key pressed in a widget; true takes the key.
class KeyHook : public QObject {
public:
    KeyHook(QObject* parent, std::function<bool(QKeyEvent*)> hook) : QObject(parent), m_hook(std::move(hook)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(QKeyEvent*)> m_hook;
};

} // namespace kv::ui
