#pragma once
#include "forms/base/TfrmBase.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace kv::ui {

// "提示": greets a new user after start-up and points to the manual; the box stops it from
// showing again (FirstRun=1).
class TfrmStartTip : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmStartTip(Tdm& tdm, QWidget* parent = nullptr);

    QCheckBox* chkNoMore() const { return m_noMore; }
    QPushButton* btnManual() const { return m_btnManual; }
    QPushButton* btnClose() const { return m_btnClose; }
    QPlainTextEdit* memo() const { return m_memo; }
    // "操作手册" closed the window: the caller opens the manual.
    bool manualWanted() const { return m_manual; }

private:
    void finish(bool manual);

    QCheckBox* m_noMore;
    QPushButton* m_btnManual;
    QPushButton* m_btnClose;
    QPlainTextEdit* m_memo;
    bool m_manual = false;
};

} // namespace kv::ui
