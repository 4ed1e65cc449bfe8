#pragma once
#include "DbFixture.h"
#include "ScriptedPrompter.h"

#include "masterdata/Goods.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace kv::test {

// Types text as a person would: ASCII with the keys, Chinese as an input method commits it.
inline void typeText(QWidget* w, const QString& text)
{
    QString pending;
    auto commit = [&] {
        if (pending.isEmpty()) return;
        QInputMethodEvent e;
        e.setCommitString(pending);
        QApplication::sendEvent(w, &e);
        pending.clear();
    };
    for (QChar c : text) {
        if (c.unicode() < 128) {
            commit();
            QTest::keyClick(w, c.toLatin1());
        } else {
            pending += c;
        }
    }
    commit();
}

// Alt+key on a window, as a person presses a button's underlined letter: the button clicks
// after its short press animation, so the events run until no button of the window is held
// down any more (the click has then run).
inline void pressAlt(QWidget* window, Qt::Key key)
{
    // The offscreen platform does not hand activation back when a nested dialog closes, as
    // a desktop does.
    window->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(window->window());
    const QPointer<QWidget> top = window->window();
    QTest::keyClick(window, key, Qt::AltModifier);
    const bool released = QTest::qWaitFor(
        [&] {
            if (!top) return true; // the click closed the window for good
            const auto buttons = top->findChildren<QAbstractButton*>();
            return std::none_of(buttons.begin(), buttons.end(), [](const QAbstractButton* b) { return b->isDown(); });
        },
        5000);
    EXPECT_TRUE(released) << "a button of the window is still held down";
}

// The modal window that opened last, once it is active.
inline QWidget* activeModal()
{
    QWidget* w = QApplication::activeModalWidget();
    if (w) (void)QTest::qWaitForWindowActive(w);
    return w;
}

// An account set with a few of every master, for the windows to show.
class MasterWindowsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
        for (const char* key : {"AutoSpCode", "AutoCusCode", "AutoEmpCode"}) m_tdm->settings.write(QString::fromLatin1(key), 1);
    }

    int addClass(const QString& table, const QString& name, int parent = 0)
    {
        db().exec(QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (:p, :n)").arg(table), {{"p", parent}, {"n", name}});
        return int(db().lastInsertId(table, QStringLiteral("MainID")));
    }

    void addGoods(const QString& code, const QString& name, int classId, const QString& state = QStringLiteral("启用"))
    {
        db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID, SpState, IMCode, SpDw, SpKg, SpPrice, SpOutPrice, "
                                 "InputDate, LastModDate, OperMan) VALUES (:c, :n, :k, :s, :i, :u, :g, 12.5, 18, :d, :d, :o)"),
                  {{"c", code}, {"n", name}, {"k", classId}, {"s", state}, {"i", masterdata::shortCode(name)},
                   {"u", QStringLiteral("瓶")}, {"g", QStringLiteral("500ml")}, {"d", QDateTime(QDate(2024, 3, 1), QTime(9, 30))},
                   {"o", QStringLiteral("超级管理员")}});
    }

    // Runs check once the modal window opened by open() shows, then closes what is still open.
    void whileModal(const std::function<void()>& open, const std::function<void()>& check)
    {
        QTimer::singleShot(0, [check] {
            QWidget* w = activeModal();
            check();
            if (w && w->isVisible()) w->close();
        });
        open();
    }

    ScopedScriptedPrompter m_prompts;
};

} // namespace kv::test
