#pragma once
#include "forms/base/TfrmBaseQueryManager.h"

class QComboBox;

namespace kv::ui {

// "系统日志跟踪": who did what and when, by period and operator; "清空" empties the whole
// log, leaving the entry that records it.
class TfrmSysLog : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmSysLog(Tdm& dm, QWidget* parent = nullptr);

    void RefreshRecord() override;
    // "清空"
    void clearLog();
    QComboBox* cbbUser() const { return m_user; }

protected:
    void formShow() override;

private:
    QComboBox* m_user;
};

} // namespace kv::ui
