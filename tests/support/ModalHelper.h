#pragma once
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace kv::test {

// Runs fn on the modal window of type W once it is shown (the caller then opens it and
// blocks in its event loop). A missing window fails the test.
template <class W>
void whenModal(std::function<void(W*)> fn)
{
    auto* timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, tries, fn] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w && ++*tries < 200) return;
        timer->stop();
        timer->deleteLater();
        if (!w) {
            ADD_FAILURE() << "no modal window of the expected kind";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        // Keys reach the window only once it is active.
        QTest::qWaitForWindowActive(w);
        fn(w);
    });
    timer->start(10);
}

} // namespace kv::test
