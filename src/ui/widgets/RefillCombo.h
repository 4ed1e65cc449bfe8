#pragma once
#include "forms/base/TfrmBase.h"

#include <QComboBox>
#include <QKeyEvent>
#include <functional>

namespace kv::ui {

// A drop-down list whose items are read again each time it opens.
class RefillCombo : public QComboBox {
public:
    RefillCombo(QWidget* parent, std::function<void(QComboBox*)> refill) : QComboBox(parent), m_refill(std::move(refill)) {}
    void showPopup() override
    {
        guarded([this] { m_refill(this); });
        QComboBox::showPopup();
    }

protected:
    // The arrow keys step through the whole list, not only the item shown.
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        const bool step = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
                          || key == Qt::Key_Home || key == Qt::Key_End;
        if (step && !(event->modifiers() & Qt::AltModifier) && !m_filled) {
            m_filled = true;
            guarded([this] { m_refill(this); });
        }
        QComboBox::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        m_filled = false; // read again next time
        QComboBox::focusOutEvent(event);
    }

private:
    std::function<void(QComboBox*)> m_refill;
    bool m_filled = false;
};

} // namespace kv::ui
