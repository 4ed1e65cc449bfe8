#include "MasterWindowsFixture.h"

#include "masterdata/BankWindows.h"
#include "masterdata/EmployeeWindows.h"
#include "masterdata/FeeItemWindows.h"
#include "masterdata/GoodsWindows.h"
#include "masterdata/PartnerWindows.h"
#include "masterdata/WarehouseWindows.h"

#include <QFrame>
#include <QGridLayout>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <memory>

using namespace kv;
using namespace kv::ui;

namespace {

using MakeDialog = std::function<std::unique_ptr<MasterRecordDialog>(Tdm&)>;

template <class Dialog>
MakeDialog make()
{
    return [](Tdm& dm) { return std::make_unique<Dialog>(dm); };
}

// The fields a person sees, in reading order: row by row, left to right.
QList<QWidget*> fieldsInReadingOrder(QWidget& dlg)
{
    auto* grid = qobject_cast<QGridLayout*>(dlg.findChild<QFrame*>(QStringLiteral("pnlFields"))->layout());
    struct Placed { int row, column; QWidget* w; };
    QList<Placed> placed;
    for (int i = 0; i < grid->count(); ++i) {
        QWidget* w = grid->itemAt(i)->widget();
        if (!w || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisible()) continue;
        int row, column, rows, columns;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        placed.append({row, column, w});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return std::tie(a.row, a.column) < std::tie(b.row, b.column); });
    QList<QWidget*> out;
    for (const Placed& p : placed) out << p.w;
    return out;
}

std::string names(const QList<QWidget*>& widgets)
{
    QStringList out;
    for (const QWidget* w : widgets) out << w->objectName();
    return out.join(QLatin1Char(' ')).toStdString();
}

struct DialogCase {
    const char* name;
    MakeDialog make;
};

const DialogCase kDialogs[] = {
    {"goods", make<TfrmEditSp>()},         {"partner", make<TfrmEditCustom>()},   {"employee", make<TfrmEditEmployee>()},
    {"warehouse", make<TfrmEditCKInfo>()}, {"fee item", make<TfrmEditFeeClass>()}, {"bank", make<TfrmEditBank>()},
};

class RecordDialogKeysTest : public test::MasterWindowsTest {};

// Tab and Enter walk every field a person can type into, in the order they read them, and
// end on 保存; Enter on 保存 saves.
TEST_P(RecordDialogKeysTest, TabAndEnterFollowTheFormAndEndOnSave)
{
    for (const DialogCase& c : kDialogs)
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MasterRecordDialog> dlg = c.make(*m_tdm);
        whileModal([&] { dlg->AddRecord(); }, [&] {
            QList<QWidget*> expected = fieldsInReadingOrder(*dlg);
            ASSERT_FALSE(expected.isEmpty());
            expected << dlg->btnSave();
            expected.first()->setFocus();
            QList<QWidget*> walked{QApplication::focusWidget()};
            while (walked.size() < expected.size()) {
                QWidget* at = QApplication::focusWidget();
                // A memo keeps Enter for its own lines; Tab leaves it.
                QTest::keyClick(at, qobject_cast<QPlainTextEdit*>(at) ? Qt::Key_Tab : key);
                walked << QApplication::focusWidget();
                if (walked.last() == walked[walked.size() - 2]) break;
            }
            EXPECT_EQ(names(walked), names(expected)) << (key == Qt::Key_Tab ? "Tab" : "Enter");
        });
    }
}

// The small boxes that ask for a name over a dialog (a new class, a new unit) take Enter as
// their OK, not as a step to the next control.
TEST_P(RecordDialogKeysTest, EnterAcceptsAnInputBoxOverADialog)
{
    TfrmEditSp dlg(*m_tdm);
    whileModal([&] { dlg.AddRecord(); }, [&] {
        QInputDialog box(&dlg);
        box.setWindowTitle("增加分类");
        QTimer::singleShot(0, [&] {
            auto* edit = box.findChild<QLineEdit*>();
            if (test::activeModal() == &box && edit) {
                edit->setFocus();
                test::typeText(edit, "饮料");
                QTest::keyClick(edit, Qt::Key_Return);
            }
            if (box.isVisible()) box.reject();
        });
        EXPECT_EQ(box.exec(), QDialog::Accepted);
        EXPECT_EQ(box.textValue(), "饮料");
    });
}

INSTANTIATE_TEST_SUITE_P(SQLite, RecordDialogKeysTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
