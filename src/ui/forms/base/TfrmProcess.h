#pragma once
#include "forms/base/TfrmBase.h"

class QLabel;

namespace kv::ui {

// The small borderless window shown during a long operation (connecting, backup,
// compaction, report queries). Created and destroyed by its caller around the work.
class TfrmProcess : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmProcess(QWidget* parent = nullptr);
    static QString defaultText() { return QStringLiteral("正在获取数据...请稍后！"); }

    QLabel* label() const { return m_label; }
    void setMessage(const QString& text);
    // Shows the window and paints it at once, before the work blocks the event loop.
    void showNow();

private:
    QLabel* m_label;
};

} // namespace kv::ui
