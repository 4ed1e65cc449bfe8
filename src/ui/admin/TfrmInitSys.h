#pragma once
#include "forms/base/TfrmBase.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace kv::ui {

// "系统初始化\清除所有系统数据": empties the ticked tables together after a backup,
// through the core's initialisation; each row's status tells the outcome.
class TfrmInitSys : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmInitSys(Tdm& tdm, QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }
    QRadioButton* rbAll() const { return m_rbAll; }
    QRadioButton* rbNone() const { return m_rbNone; }
    QPushButton* btnStart() const { return m_btnStart; }
    QPushButton* btnClose() const { return m_btnClose; }
    QLabel* lblBackup() const { return m_lblBackup; }
    QString status(int row) const;
    void setTicked(int row, bool on);

private:
    void start();
    void tickAll(bool on);

    QTreeWidget* m_list;
    QRadioButton* m_rbAll;
    QRadioButton* m_rbNone;
    QPushButton* m_btnStart;
    QPushButton* m_btnClose;
    QLabel* m_lblBackup;
};

} // namespace kv::ui
