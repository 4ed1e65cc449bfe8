#include "counter/ScanCatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kv::ui {

ScanCatcher::ScanCatcher(QWidget* window, std::function<void(const QString&)> scanned, std::function<void(const QString&)> typed,
                         std::function<bool(QKeyEvent*)> key, int gapMs)
    : QObject(window), m_window(window), m_scanned(std::move(scanned)), m_typed(std::move(typed)), m_key(std::move(key))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(gapMs);
    connect(&m_pause, &QTimer::timeout, this, &ScanCatcher::handOn);
    qApp->installEventFilter(this);
}

ScanCatcher::~ScanCatcher() { qApp->removeEventFilter(this); }

void ScanCatcher::handOn()
{
    const QString text = m_burst;
    m_burst.clear();
    if (!text.isEmpty()) m_typed(text);
}

bool ScanCatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    // The whole window the counter is shown in: itself, or the main window while the
    // counter's page is the one shown. A dialog over it is a window of its own.
    if (w->window() != m_window->window() || !m_window->isVisible()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && mods == Qt::NoModifier && !m_burst.isEmpty()) {
        m_pause.stop();
        const QString code = m_burst;
        m_burst.clear();
        m_scanned(code);
        return true;
    }
    const QString text = key->text();
    const bool character = mods == Qt::NoModifier && text.size() == 1 && text[0].isPrint();
    // A lone + or * is a key of the window, not the start of a code.
    const bool windowKey = m_burst.isEmpty() && (text == QLatin1String("+") || text == QLatin1String("*"));
    if (character && !windowKey) {
        m_burst += text;
        m_pause.start();
        return true;
    }
    m_pause.stop();
    handOn();
    return m_key(key);
}

} // namespace kv::ui
