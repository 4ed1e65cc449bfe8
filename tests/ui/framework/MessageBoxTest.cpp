#include "widgets/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::ui;

namespace {

// Runs ask with the program's own boxes and answers the box it shows; its width.
int widthOfBoxShownBy(const std::function<void()>& ask)
{
    QtPrompter boxes;
    ScopedPrompter scope(&boxes);
    int width = -1;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        timer.stop();
        width = box->width();
        box->done(0);
    });
    timer.start(10);
    ask();
    return width;
}

// A short message under a title of four characters: the box is wide enough for the title
// bar to show the whole title, whatever kind of box.
TEST(MessageBoxTest, AShortMessageLeavesRoomForTheWholeTitle)
{
    const std::pair<const char*, std::function<void()>> boxes[] = {
        {"tip", [] { ShowTip(QStringLiteral("请选择查询字段。")); }},
        {"question", [] { AskYesNo(QStringLiteral("删除？")); }},
        {"question with cancel", [] { AskYesNoCancel(QStringLiteral("保存？")); }},
    };
    for (const auto& [kind, ask] : boxes) {
        SCOPED_TRACE(kind);
        EXPECT_GE(widthOfBoxShownBy(ask), QtPrompter::kMinimumBoxWidth);
    }
}

} // namespace
