#pragma once
#include "session/Tdm.h"

#include <QFrame>

class QLabel;

namespace kv::ui {

// The reminders panel "系统提醒" in the main window's bottom-right corner: fourteen
// counters of bills waiting for audit or settlement, each opening its list when clicked.
class ReminderPanel : public QFrame {
    Q_OBJECT
public:
    struct Counter {
        QString caption;
        QString item;                 // the menu item whose window the number opens
        Tdm::SysTipCounter index;     // which of GetSysTip's counters
    };
    // In display order: row by row, left then right.
    static const QList<Counter>& counters();

    explicit ReminderPanel(QWidget* parent = nullptr);
    void setCounts(const std::array<int, Tdm::tipCount>& tips);
    // The number label of a counter (display order).
    QLabel* numberLabel(int counter) const { return m_numbers.value(counter); }
    // The full height the panel grows to.
    int fullHeight() const;

signals:
    void openItem(const QString& item);
    void neverAgainClicked();
    void refreshClicked();

private:
    QWidget* m_content;
    QList<QLabel*> m_numbers;
};

} // namespace kv::ui
