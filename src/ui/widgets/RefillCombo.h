#pragma once
#include "forms/base/TfrmBase.h"

#include <QComboBox>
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

private:
    std::function<void(QComboBox*)> m_refill;
};

} // namespace kv::ui
