/*
 * Drives the report designer window through real mouse clicks, key presses, drag-and-drop and
 * property-panel edits. It checks the edited template in memory, on disk and after reopening. Each
 * test starts from the sample template saved to a temporary file, and reopen() builds a fresh
 * designer from that file, so anything expected after reopening must have been saved first.
 * TestDesigner replaces the preview window with a recorder, and the scripted prompter answers and
 * records the questions the designer asks. Object rectangles are in millimetres and are converted
 * to canvas pixels for every click.
 */
#include "ReportSamples.h"
#include "ScriptedPrompter.h"
#include "reports/DesignerCanvas.h"
#include "reports/DesignerPropertyPanel.h"
#include "reports/TemplateFile.h"
#include "reports/TfrmReportDesigner.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::reports;
using kv::ui::TfrmReportDesigner;

namespace {

class TestDesigner : public TfrmReportDesigner {
public:
    using TfrmReportDesigner::TfrmReportDesigner;
    // One entry per preview request, in call order; DroppedFieldBecomesAText expects exactly one.
    QList<ReportTemplate> m_previews;

protected:
    void execPreview(const ReportTemplate& tpl) override
    {
        // The prepared report is thrown away at once; only the layout work against a three-line
        // bill is done.
        PreparedReport(tpl, std::make_shared<ReportData>(kv::test::sampleBill(3))); // what the preview would show
        m_previews << tpl;
    }
};

class Designer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // UnsavedChangesAreAskedAboutOnClose expects this same file name to be quoted in the
        // unsaved-changes question.
        m_path = m_dir.filePath(QStringLiteral("采购进货.kvr"));
        saveTemplate(kv::test::sampleTemplate(), m_path);
        // reopen() asserts exposure, but an ASSERT inside a helper only leaves the helper, so
        // SetUp carries on even if it fails.
        reopen();
    }

    void reopen()
    {
        // Assigning the unique_ptr destroys the previous designer and its window before the new
        // one is shown.
        m_designer = std::make_unique<TestDesigner>(m_path, loadTemplate(m_path), std::make_shared<ReportData>(kv::test::sampleBill(3)));
        m_designer->show();
        // Clicks are placed from canvas geometry, so the window must be on screen before any test
        // sends input.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_designer.get()));
    }

    ui::DesignerCanvas* canvas() { return m_designer->canvas(); }
    // The centre of an object on the canvas.
    QPoint centreOf(int band, int index)
    {
        // The rectangle is in millimetres within its band; toCanvas adds the band's place on the
        // canvas and the scale.
        const QRectF mm = m_designer->editor().tpl().bands[band].objects[index].rect;
        return canvas()->toCanvas(band, mm.center()).toPoint();
    }
    QRectF rectOf(int band, int index) { return m_designer->editor().tpl().bands[band].objects[index].rect; }

    // Declared before the designer, so the directory and the template file in it outlive the
    // window.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TestDesigner> m_designer;
    // Lives for the whole test, recording messages and handing out the queued yes/no and file
    // answers.
    test::ScopedScriptedPrompter m_prompter;
};

} // namespace

TEST_F(Designer, ArrowKeysMoveTheTitleAndTheSavedFileShowsIt)
{
    const int title = 0;
    // A plain click on the title's centre selects that one object.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, centreOf(title, 0));
    ASSERT_EQ(m_designer->editor().selection().size(), 1);
    for (int i = 0; i < 4; ++i) QTest::keyClick(canvas(), Qt::Key_Right);
    QTest::keyClick(canvas(), Qt::Key_Down);
    QTest::keyClick(canvas(), Qt::Key_Down, Qt::ControlModifier); // a fine step
    QTest::keyClick(canvas(), Qt::Key_Right, Qt::ShiftModifier);  // wider
    // Worked from the .bak rectangle (0,0,190,10): four Right presses move x to 2, so a plain step
    // is 0.5 mm; Down gives y 0.5 and Ctrl+Down adds 0.1 for 0.6; Shift+Right widens 190 to 190.5
    // and leaves x alone.
    EXPECT_EQ(rectOf(title, 0), QRectF(2, 0.6, 190.5, 10));
    // The trailing asterisk in the title marks unsaved changes.
    EXPECT_TRUE(m_designer->windowTitle().endsWith(QStringLiteral("*")));

    // Ctrl+S is sent to the window rather than the canvas, and saves to m_path.
    QTest::keyClick(m_designer.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(m_designer->editor().isDirty());
    EXPECT_EQ(loadTemplate(m_path).bands[title].objects[0].rect, QRectF(2, 0.6, 190.5, 10));
    // Saving keeps the previous file as ".bak", which still holds the untouched rectangle.
    EXPECT_EQ(loadTemplate(m_path + QStringLiteral(".bak")).bands[title].objects[0].rect, QRectF(0, 0, 190, 10));

    // A fresh designer reads only the file, so this proves the rectangle was written and not just
    // kept in memory.
    reopen();
    EXPECT_EQ(rectOf(title, 0), QRectF(2, 0.6, 190.5, 10));
}

TEST_F(Designer, MouseDragSnapsToTheGridAndCanMoveIntoAnotherBand)
{
    // Indexes into the sample template's band list, where 2 is the master band and 6 the summary
    // band.
    const int master = 2, summary = 6;
    const QPoint from = centreOf(master, 0);
    QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
    // 3.2 mm turned into pixels at the canvas scale; the release uses the same point so the drag
    // ends where it moved.
    QTest::mouseMove(canvas(), from + QPoint(int(3.2 * canvas()->pxPerMm()), 0));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, from + QPoint(int(3.2 * canvas()->pxPerMm()), 0));
    // Snapping drops the 0.2 mm remainder, so the object lands at x = 3 and not 3.2.
    EXPECT_EQ(rectOf(master, 0).topLeft(), QPointF(3, 0));

    // Dragged down onto the summary band, the object moves into it.
    const QPoint start = centreOf(master, 0);
    // A point (98, 15) mm inside the summary band; releasing here moves the object into that band
    // instead of within its own.
    const QPoint target = canvas()->toCanvas(summary, QPointF(98, 15)).toPoint();
    QTest::mousePress(canvas(), Qt::LeftButton, {}, start);
    QTest::mouseMove(canvas(), target);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, target);
    EXPECT_TRUE(m_designer->editor().tpl().bands[master].objects.isEmpty());
    // The summary band already held one object, so the moved one is appended as the second.
    ASSERT_EQ(m_designer->editor().tpl().bands[summary].objects.size(), 2);
    EXPECT_EQ(m_designer->editor().tpl().bands[summary].objects[1].text, QStringLiteral("单号：[主表.单据编号]"));

    // The first undo reverses the move into the summary band; the second reverses the grid drag.
    QTest::keyClick(m_designer.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(m_designer.get(), Qt::Key_Z, Qt::ControlModifier);
    // Equality with the file proves both steps are fully undone, including which band holds the
    // object.
    EXPECT_EQ(m_designer->editor().tpl(), loadTemplate(m_path)); // undone to the file's state
}

TEST_F(Designer, DroppedFieldBecomesAText)
{
    const int detail = 4;
    QMimeData mime;
    // The field reference travels as the drag's plain text.
    mime.setText(QStringLiteral("[从表.商品编码]"));
    const QPointF at = canvas()->toCanvas(detail, QPointF(100.2, 2));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The enter event goes first so the canvas can accept the drag before the drop arrives.
    QCoreApplication::sendEvent(canvas(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas(), &drop);
    const auto& objs = m_designer->editor().tpl().bands[detail].objects;
    // The detail band held three objects; the drop appends a fourth.
    ASSERT_EQ(objs.size(), 4);
    EXPECT_EQ(objs.last().text, QStringLiteral("[从表.商品编码]"));
    // 100.2 mm snaps to 100 mm; y = 2 is already on the grid.
    EXPECT_EQ(objs.last().rect.topLeft(), QPointF(100, 2));
    // Runs through TestDesigner::execPreview, which lays the template out and records it.
    m_designer->previewReport();
    ASSERT_EQ(m_designer->m_previews.size(), 1); // the new field prints
    // No message means laying out the new field against the sample bill raised no complaint.
    EXPECT_TRUE(m_prompter.m_messages.isEmpty()) << m_prompter.lastText().toStdString();
}

TEST_F(Designer, PropertyPanelEditsTheSelection)
{
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, centreOf(0, 0));
    // Panel controls are looked up by object name; renaming one in the panel turns these into null
    // pointers.
    auto* text = m_designer->propertyPanel()->findChild<QPlainTextEdit*>(QStringLiteral("edtText"));
    ASSERT_TRUE(text->isVisible());
    text->setPlainText(QStringLiteral("[CompanyName] 采购入库单"));
    m_designer->propertyPanel()->findChild<QToolButton*>(QStringLiteral("btnBold"))->click();
    auto* width = m_designer->propertyPanel()->findChild<QDoubleSpinBox*>(QStringLiteral("edtW"));
    // There is no apply step: the checks below read the template straight after the controls
    // change.
    width->setValue(120);
    const ReportObject& o = m_designer->editor().tpl().bands[0].objects[0];
    EXPECT_EQ(o.text, QStringLiteral("[CompanyName] 采购入库单"));
    EXPECT_TRUE(o.bold);
    EXPECT_EQ(o.rect.width(), 120);
}

TEST_F(Designer, UnsavedChangesAreAskedAboutOnClose)
{
    // Deleting the selected title makes the template dirty, which is what leads to the question on
    // close.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, centreOf(0, 0));
    QTest::keyClick(canvas(), Qt::Key_Delete);
    // Queued before reject() because the question is answered during that call.
    m_prompter.m_yesNo.push_back(false); // do not save
    // reject() here and close() below are two different ways out, and both must ask about unsaved
    // changes.
    m_designer->reject();
    ASSERT_EQ(m_prompter.m_messages.size(), 1);
    EXPECT_EQ(m_prompter.m_messages[0].kind, Prompter::Kind::Question);
    EXPECT_EQ(m_prompter.m_messages[0].text, QStringLiteral("报表模版“采购进货.kvr”已修改，是否保存？"));
    EXPECT_FALSE(m_designer->isVisible());
    // Declining to save leaves the file exactly as SetUp wrote it.
    EXPECT_EQ(loadTemplate(m_path), kv::test::sampleTemplate());

    // The new window reads the untouched file, so the title is there again to delete.
    reopen();
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, centreOf(0, 0));
    QTest::keyClick(canvas(), Qt::Key_Delete);
    m_prompter.m_yesNo.push_back(true); // save
    m_designer->close();
    EXPECT_FALSE(m_designer->isVisible());
    // Answering yes saves the deletion before the window goes.
    EXPECT_TRUE(loadTemplate(m_path).bands[0].objects.isEmpty());
}

TEST_F(Designer, ToolsPlaceObjectsAndBandsComeAndGo)
{
    canvas()->setTool(ObjectKind::Barcode);
    // (140, 1) mm lies inside the title's rectangle (0,0,190,10), yet with a tool active the click
    // places a new object instead of selecting the title.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, canvas()->toCanvas(0, QPointF(140, 1)).toPoint());
    ASSERT_EQ(m_designer->editor().tpl().bands[0].objects.size(), 2);
    EXPECT_EQ(m_designer->editor().tpl().bands[0].objects[1].kind, ObjectKind::Barcode);
    // The tool clears itself after placing one object.
    EXPECT_FALSE(canvas()->tool().has_value());

    m_designer->editor().setCurrentBand(1);
    // Answers the question removeCurrentBand asks before it deletes the band.
    m_prompter.m_yesNo.push_back(true);
    m_designer->removeCurrentBand();
    // band(type) tests false once no band of that type remains.
    EXPECT_FALSE(m_designer->editor().tpl().band(BandType::PageHeader));
    m_designer->addBand(BandType::PageHeader);
    EXPECT_TRUE(m_designer->editor().tpl().band(BandType::PageHeader));
    // Re-adding puts the page header back at index 1 rather than appending it at the end.
    EXPECT_EQ(m_designer->editor().tpl().bands[1].type, BandType::PageHeader); // back in its place
}

TEST_F(Designer, DetailRowsGoSideBySideForLabelSheets)
{
    // A reference to the live band list; the column checks below read it after each panel edit.
    const QList<ReportBand>& bands = m_designer->editor().tpl().bands;
    // The detail band is found by type, not by fixed index; the loop assumes the template has one.
    int detail = 0;
    while (bands[detail].type != BandType::Detail) ++detail;
    // A click inside the detail band makes it the current band, which brings up the band's column
    // controls.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, canvas()->toCanvas(detail, QPointF(150, 5)).toPoint());
    ASSERT_EQ(m_designer->editor().currentBand(), detail);
    auto* columns = m_designer->propertyPanel()->findChild<QSpinBox*>(QStringLiteral("edtColumns"));
    auto* gap = m_designer->propertyPanel()->findChild<QDoubleSpinBox*>(QStringLiteral("edtColumnGap"));
    ASSERT_TRUE(columns->isVisible());
    columns->setValue(3);
    gap->setValue(4);
    // Both values reach the template as soon as the spin boxes change.
    EXPECT_EQ(bands[detail].columns, 3);
    EXPECT_EQ(bands[detail].columnGap, 4);
    // A single undo brings columns back to 1, even though two controls were changed.
    m_designer->editor().undo();
    EXPECT_EQ(bands[detail].columns, 1);

    // A ready sheet sets the paper and the labels per row in one step.
    auto* sheets = m_designer->propertyPanel()->findChild<QComboBox*>(QStringLiteral("cbbLabelSheet"));
    // Index 2 is the 60×40 roll; the two Down presses below step from index 0 through 1 to 2, so
    // the list must start at index 0.
    ASSERT_EQ(sheets->itemText(2), QStringLiteral("标签卷 60×40"));
    sheets->setFocus();
    QTest::keyClick(sheets, Qt::Key_Down); // A4 with three a row
    EXPECT_EQ(m_designer->editor().tpl().bands[detail].columns, 3);
    QTest::keyClick(sheets, Qt::Key_Down); // the roll
    // One sheet choice sets the paper and the detail band together: a 60×40 mm page with a 38 mm
    // detail band.
    EXPECT_EQ(m_designer->editor().tpl().page.pageSize(), QSizeF(60, 40));
    EXPECT_EQ(m_designer->editor().tpl().bands[detail].height, 38);
    // One undo reverts only the roll choice, bringing back the A4 paper that the previous sheet
    // set.
    m_designer->editor().undo();
    EXPECT_EQ(m_designer->editor().tpl().page.paper, QStringLiteral("A4"));
}
