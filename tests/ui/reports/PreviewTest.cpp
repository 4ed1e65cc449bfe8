/*
 * Drives the report preview window through its tool buttons, zoom list, keyboard and export calls.
 * The sample template is filled with a thirty-line bill that lays out on two pages. TestPreview
 * replaces the page-setup dialog with a value the test sets beforehand. The scripted prompter
 * supplies the file names for the export dialogs and records what the window tells the user.
 * Exports land in a temporary directory.
 */
#include "ReportSamples.h"
#include "ScriptedPrompter.h"
#include "reports/ReportPageView.h"
#include "reports/TfrmReportPreview.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::reports;

namespace {

// Page setup without a dialog: an empty m_nextPage acts as a cancelled dialog, and a set one as an
// accepted one.
class TestPreview : public ui::TfrmReportPreview {
public:
    using TfrmReportPreview::TfrmReportPreview;
    std::optional<PageSetup> m_nextPage;

protected:
    bool execPageSetup(PageSetup& page) override
    {
        // Returning false leaves page as it was.
        if (!m_nextPage) return false;
        page = *m_nextPage;
        return true;
    }
};

class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Thirty detail lines are enough for the two pages that MovesThroughThePagesAndZooms
        // asserts.
        m_preview = std::make_unique<TestPreview>(kv::test::sampleTemplate(), std::make_shared<ReportData>(kv::test::sampleBill(30)));
        m_preview->show();
    }
    // Buttons are found by object name; a missing one reaches mouseClick as a null pointer.
    void click(const char* name) { QTest::mouseClick(m_preview->findChild<QToolButton*>(QLatin1String(name)), Qt::LeftButton); }
    // Picks an item of a closed list with the arrow keys, as a person does.
    static void choose(QComboBox* list, const QString& text)
    {
        list->setFocus();
        // findText gives -1 for an absent item, which the ASSERT catches; the failure only leaves
        // choose, and the calling test carries on.
        const int target = list->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        while (list->currentIndex() < target) QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > target) QTest::keyClick(list, Qt::Key_Up);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TestPreview> m_preview;
    test::ScopedScriptedPrompter m_prompter;
};

} // namespace

TEST_F(Preview, MovesThroughThePagesAndZooms)
{
    ASSERT_EQ(m_preview->pageCount(), 2);
    EXPECT_EQ(m_preview->currentPage(), 0);
    click("btnNext");
    EXPECT_EQ(m_preview->currentPage(), 1);
    // On the last page Next does nothing, so the page stays 1.
    click("btnNext"); // disabled on the last page
    EXPECT_EQ(m_preview->currentPage(), 1);
    // PageUp goes to the window itself, not to a button.
    QTest::keyClick(m_preview.get(), Qt::Key_PageUp);
    EXPECT_EQ(m_preview->currentPage(), 0);
    click("btnLast");
    EXPECT_EQ(m_preview->currentPage(), 1);
    click("btnFirst");
    EXPECT_EQ(m_preview->currentPage(), 0);

    // Zooming changes the size the paper is drawn at: from real size, 150% widens it by half
    // a page and Ctrl+Plus by a quarter more; "整页" shows the whole page in the window,
    // "页宽" its whole width with the rest further down.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_preview.get()));
    const auto* paper = m_preview->findChild<ui::ReportPageView*>();
    auto* zoomList = m_preview->findChild<QComboBox*>(QStringLiteral("cbbZoom"));
    const auto* scroll = m_preview->findChild<QScrollArea*>();
    ASSERT_TRUE(paper && zoomList && scroll);
    // The page's real width in screen pixels is millimetres times dots per inch over 25.4 mm per
    // inch; for example 210 mm at 96 dpi is about 793.7 px.
    const double pageWidth = m_preview->report().pageSize().width() * paper->logicalDpiX() / 25.4;
    choose(zoomList, QStringLiteral("100%"));
    const int atRealSize = paper->width();
    choose(zoomList, QStringLiteral("150%"));
    // 150% adds half a page width to the 100% width; the 1 px tolerance absorbs rounding.
    EXPECT_NEAR(paper->width() - atRealSize, 0.5 * pageWidth, 1.0);
    QTest::keyClick(m_preview.get(), Qt::Key_Plus, Qt::ControlModifier);
    // 0.875 = 1.5 × 1.25 − 1, so Ctrl+Plus raised the zoom by a quarter, from 150% to 187.5%.
    EXPECT_NEAR(paper->width() - atRealSize, 0.875 * pageWidth, 1.0);
    choose(zoomList, QStringLiteral("整页"));
    EXPECT_LE(paper->width(), scroll->viewport()->width());
    EXPECT_LE(paper->height(), scroll->viewport()->height());
    choose(zoomList, QStringLiteral("页宽"));
    EXPECT_LE(paper->width(), scroll->viewport()->width());
    // At page width the paper fills between 90% and 100% of the viewport, and its height runs past
    // the view.
    EXPECT_GT(paper->width(), scroll->viewport()->width() * 9 / 10);
    EXPECT_GT(paper->height(), scroll->viewport()->height());
}

TEST_F(Preview, PageSetupLaysTheReportOutAgain)
{
    // The paper that the next pageSetup() call takes: 241×140 mm with 5 mm margins.
    m_preview->m_nextPage = PageSetup{QStringLiteral("241×140"), 241, 140, false, 5, 5, 5, 5};
    m_preview->pageSetup();
    EXPECT_EQ(m_preview->report().pageSize(), QSizeF(241, 140));
    // The smaller paper needs more than the two pages of the starting layout for the thirty lines.
    EXPECT_GT(m_preview->pageCount(), 2);
    EXPECT_TRUE(m_prompter.m_messages.isEmpty());
}

TEST_F(Preview, ExportsGoToTheFilesChosen)
{
    const QString base = m_dir.filePath(QStringLiteral("采购单"));
    // One answer per export dialog, used in the order of the five export calls below.
    for (const char* ext : {".pdf", ".png", ".xlsx", ".csv", ".html"}) m_prompter.m_files.push_back(base + QLatin1String(ext));
    m_preview->exportPdf();
    m_preview->exportPicture();
    m_preview->exportXlsx();
    m_preview->exportCsv();
    m_preview->exportHtml();
    // Each export says where it went; the first dialog proposed the bill's number.
    QStringList told;
    for (const char* ext : {".pdf", ".png", ".xlsx", ".csv", ".html"})
        told << QStringLiteral("已导出到：") + QDir::toNativeSeparators(base + QLatin1String(ext));
    EXPECT_EQ(m_prompter.texts(), told);
    // The first dialog was offered the bill's number as the file name.
    EXPECT_EQ(QFileInfo(m_prompter.m_proposedFiles.value(0)).fileName(), QStringLiteral("JH.20240105-00001.pdf"));
    // The picture export writes one file per page, and the second page goes to "_2.png".
    for (const char* ext : {".pdf", ".png", "_2.png", ".xlsx", ".csv", ".html"})
        EXPECT_TRUE(QFile::exists(base + QLatin1String(ext))) << ext;
    m_prompter.clear();

    // A name without extension gets one; a cancelled dialog writes nothing; the dialog
    // proposes the folder the last export went to.
    m_prompter.m_files.push_back(m_dir.filePath(QStringLiteral("无扩展名")));
    // A name without an extension gets ".csv" appended.
    m_preview->exportCsv();
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("无扩展名.csv"))));
    m_prompter.m_proposedFiles.clear();
    // No file is queued, so this export writes nothing and says nothing; only the name its dialog
    // proposed is checked.
    m_preview->exportPdf();
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("已导出到：") + QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("无扩展名.csv")))});
    // The proposal joins the folder of the last export with the bill's number.
    EXPECT_EQ(m_prompter.m_proposedFiles, QStringList{m_dir.filePath(QStringLiteral("JH.20240105-00001.pdf"))});
    m_prompter.clear();

    // An existing file is replaced only when the user says so.
    for (bool replace : {false, true}) {
        m_prompter.m_files.push_back(base + QStringLiteral(".csv"));
        m_prompter.m_yesNo.push_back(replace);
        // Truncated to zero bytes, so a non-empty file afterwards proves the export wrote it.
        QFile(base + QStringLiteral(".csv")).resize(0);
        m_prompter.clear();
        m_preview->exportCsv();
        // A refusal leaves the empty file; consent rewrites it.
        EXPECT_EQ(QFileInfo(base + QStringLiteral(".csv")).size() > 0, replace);
        EXPECT_TRUE(m_prompter.texts().value(0).contains(QStringLiteral("已存在，是否覆盖"))) << m_prompter.texts().value(0).toStdString();
        // Both cases ask the overwrite question; only a written file adds the where-to message.
        EXPECT_EQ(m_prompter.texts().size(), replace ? 2 : 1); // written: where to
    }
    m_prompter.clear();

    // An unwritable path ends in the print-failure message, whose reason says the file could not
    // be written.
    m_prompter.m_files.push_back(QStringLiteral("/no/such/dir/x.pdf"));
    m_preview->exportPdf();
    ASSERT_EQ(m_prompter.m_messages.size(), 1);
    EXPECT_TRUE(m_prompter.lastText().startsWith(QStringLiteral("打印失败，调用打印进程出错，错误信息：无法写入文件")));
}
