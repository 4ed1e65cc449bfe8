#include "forms/base/BillKeyFilters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kv::ui;

namespace {

// A header list with a field after it, Enter handled as a bill window's header does.
struct Header {
    QDialog m_window;
    QComboBox* m_list = new QComboBox(&m_window);
    QLineEdit* m_next = new QLineEdit(&m_window);

    Header()
    {
        auto* box = new QVBoxLayout(&m_window);
        box->addWidget(m_list);
        box->addWidget(m_next);
        m_list->addItems({QStringLiteral("1)主仓库"), QStringLiteral("2)分仓库")});
        m_list->installEventFilter(new HeaderEnterMovesOn(&m_window));
        m_window.show();
        m_window.activateWindow();
    }
};

// Enter walks on to the next field like Tab; Enter with a modifier other than the keypad's,
// and Enter in an open list (which chooses its item), do not.
TEST(HeaderEnterMovesOn, EnterWalksOnUnlessTheKeyMeansSomethingElse)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool listOpen;
        bool movesOn;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, false, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, true},
        {"Enter", Qt::Key_Enter, Qt::NoModifier, false, true},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, false, false},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false, false},
        {"Alt+Enter", Qt::Key_Enter, Qt::AltModifier, false, false},
        {"Return in an open list", Qt::Key_Return, Qt::NoModifier, true, false},
        {"Down", Qt::Key_Down, Qt::NoModifier, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Header h;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&h.m_window));
        h.m_list->setFocus();
        if (c.listOpen) {
            h.m_list->showPopup();
            ASSERT_TRUE(h.m_list->view()->isVisible());
        }
        QTest::keyClick(h.m_list, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget() == h.m_next, c.movesOn);
        h.m_list->hidePopup();
    }
}

// Backspace and Delete empty a picker field while it may be changed, and are swallowed
// while it may not (a bill looked at keeps its handler).
TEST(PickerFieldKeys, BackspaceAndDeleteEmptyTheFieldOnlyWhenItMayChange)
{
    struct Case {
        const char* name;
        Qt::Key key;
        bool editable;
        const char* left;
    };
    const Case cases[] = {
        {"Backspace", Qt::Key_Backspace, true, ""},
        {"Delete", Qt::Key_Delete, true, ""},
        {"Backspace while looking", Qt::Key_Backspace, false, "张三"},
        {"Delete while looking", Qt::Key_Delete, false, "张三"},
        {"a letter", Qt::Key_A, true, "张三"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit field(QStringLiteral("张三"));
        field.setReadOnly(true);
        field.installEventFilter(new PickerFieldKeys(&field, [&] { return c.editable; }));
        QTest::keyClick(&field, c.key);
        EXPECT_EQ(field.text(), QString::fromUtf8(c.left));
    }
}

} // namespace
