#pragma once

#include <QFrame>

class QLabel;

namespace kv::ui {

// The reminders panel "系统提醒" in the main window's bottom-right corner: the counters of
// bills waiting for audit or settlement (bills::reminders()), each opening its list when clicked.
class ReminderPanel : public QFrame {
    Q_OBJECT
public:
    explicit ReminderPanel(QWidget* parent = nullptr);
    // The counts of bills::GetSysTip, in the order of bills::reminders().
    void setCounts(const QList<int>& tips);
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
