#pragma once
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

namespace kv::test {

// Types into the focused widget as a clerk does: select all, the text (Chinese arrives from
// the input method as committed text), then Enter unless told not to.
inline void typeIntoFocus(const QString& text, bool enter = true, QWidget* fallback = nullptr)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(target, text);
    } else {
        QInputMethodEvent im;
        im.setCommitString(text);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &im);
    }
    if (enter) QTest::keyClick(target, Qt::Key_Return);
}

} // namespace kv::test
