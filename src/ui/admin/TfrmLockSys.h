#pragma once
#include "forms/base/TfrmBase.h"

class QLineEdit;
class QPushButton;

namespace kv::ui {

// "系统锁定": nothing of the program can be used until the operator's password is typed
// or the program is left. No other way closes it.
class TfrmLockSys : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmLockSys(Tdm& tdm, QWidget* parent = nullptr);

    // Locks the program until it is unlocked. When the operator chooses to leave instead,
    // the main event loop is told to end (the connection closes with the data module) and
    // false is returned.
    static bool lockSystem(Tdm& tdm, QWidget* parent);

    bool exitRequested() const { return m_exitRequested; }
    QLineEdit* edtPassWord() const { return m_edtPassWord; }
    QPushButton* btnUnLock() const { return m_btnUnLock; }
    QPushButton* btnExit() const { return m_btnExit; }

protected:
    bool formCloseQuery() override;

private:
    void unlock();
    void leave();

    bool m_exitRequested = false;
    QLineEdit* m_edtPassWord;
    QPushButton* m_btnUnLock;
    QPushButton* m_btnExit;
};

} // namespace kv::ui
