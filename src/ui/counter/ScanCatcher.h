#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QKeyEvent;
class QWidget;

namespace kv::ui {

// Tells a barcode scanner from a person at the keyboard of one window (the window a page
// is shown in, while the page is shown), wherever the focus is in it: a scanner types its characters in a fast burst ended by Enter. Characters are
// held back while they come fast; a burst ended by Enter is a scan, and characters that
// stop coming (a person typing) are handed on as typed text. Windows above it (a dialog)
// get their keys as usual. Every other key of the window goes to `key` first, after any
// characters held back are handed on, and is the window's when `key` takes it.
class ScanCatcher : public QObject {
    Q_OBJECT
public:
    // gapMs: the longest pause between two characters of one scan.
    ScanCatcher(QWidget* window, std::function<void(const QString&)> scanned, std::function<void(const QString&)> typed,
                std::function<bool(QKeyEvent*)> key, int gapMs = 60);
    ~ScanCatcher() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handOn();

    QPointer<QWidget> m_window;
    std::function<void(const QString&)> m_scanned, m_typed;
    std::function<bool(QKeyEvent*)> m_key;
    QString m_burst;
    QTimer m_pause;
};

} // namespace kv::ui
