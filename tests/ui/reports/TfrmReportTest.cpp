/*
 * Drives the report window that lists a bill kind's templates and previews, prints or designs with
 * the chosen one. Each test gets a fresh application directory with a Reports folder and settings
 * loaded from it, and templates are written there as renamed copies of the sample. TestReport
 * replaces the system printer list, default printer and print dialog with fields the test sets. It
 * records printing, previews and designer openings instead of showing windows. Printer choices are
 * checked both in the loaded settings and in a fresh read of SysSet.ini, and the scripted prompter
 * records every message shown.
 */
#include "ModalHelper.h"
#include "ReportSamples.h"
#include "ScriptedPrompter.h"
#include "app/Settings.h"
#include "db/Database.h"
#include "session/Tdm.h"
#include "reports/ReportMessages.h"
#include "reports/ReportPrinting.h"
#include "reports/TemplateFile.h"
#include "reports/TfrmReport.h"
#include "reports/TfrmReportDesigner.h"
#include "reports/TfrmReportPreview.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::ui;

namespace {

// The report window with the system's printers and its dialogs replaced.
class TestReport : public TfrmReport {
public:
    using TfrmReport::TfrmReport;

    // The printers the system reports; a test may add to it before the list is refreshed.
    QStringList m_systemPrinters = {QStringLiteral("办公室打印机"), QStringLiteral("仓库针式打印机")};
    // Empty means the system has no default printer.
    QString m_systemDefault; // none
    // Makes availablePrinters throw, as when the print system does not answer.
    bool m_printersFail = false;
    int m_dialogs = 0;
    // What the print dialog returns: true for accepted, false for cancelled.
    bool m_dialogAnswer = true;
    // When set, the dialog switches the printer to PDF output into this file, so the real printing
    // path writes a file.
    QString m_pdfFromDialog;      // the print dialog chose "print to file"
    QStringList m_printedOn;      // printer names
    // Each entry is "name:pages".
    QStringList m_previewed;      // template names, with their page counts
    QStringList m_designed;       // template paths

protected:
    QStringList availablePrinters() override
    {
        // The exception's text becomes the reason in the shown error.
        if (m_printersFail) throw std::runtime_error("CUPS 无响应");
        return m_systemPrinters;
    }
    QString defaultPrinter() override { return m_systemDefault; }
    bool execPrintDialog(QPrinter& printer, int) override
    {
        ++m_dialogs;
        // Left empty, the dialog leaves the printer as it was given.
        if (!m_pdfFromDialog.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdfFromDialog);
        }
        return m_dialogAnswer;
    }
    void sendToPrinter(const reports::PreparedReport& report, QPrinter& printer, const QString& name) override
    {
        // A named printer is recorded by name; printing after the dialog has no name and is
        // recorded by its output file.
        m_printedOn << (name.isEmpty() ? printer.outputFileName() : name);
        // Only the dialog path reaches real printing, which writes the PDF that
        // AVanishedPrinterLeadsToThePrintDialog reads back.
        if (name.isEmpty()) TfrmReport::sendToPrinter(report, printer, name);
    }
    // The preview object already holds the laid-out report, so the recorded page count is the real
    // one.
    void execPreview(TfrmReportPreview& p) override { m_previewed << QStringLiteral("%1:%2").arg(p.report().reportTemplate().name).arg(p.pageCount()); }
    void execDesigner(TfrmReportDesigner& d) override { m_designed << d.path(); }
};

class ReportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash lets the paths below be built by plain concatenation.
        m_appDir = m_dir.path() + QLatin1Char('/');
        m_tdm = std::make_unique<Tdm>(m_appDir, m_appDir + QStringLiteral("cred.ini"));
        // Loads settings from the empty directory before any test writes to them.
        m_tdm->settings.load();
        // Templates are read from the Reports folder under the application directory.
        QDir(m_appDir).mkpath(QStringLiteral("Reports"));
    }

    void writeTemplate(const QString& name, reports::ReportTemplate t = kv::test::sampleTemplate())
    {
        t.name = name;
        // The file is the template name plus the template extension, e.g. "采购进货" becomes
        // Reports/采购进货.kvr, as DesignOpensTheDesignerAndKeepsTheWindow expects.
        reports::saveTemplate(t, m_appDir + QStringLiteral("Reports/") + name + reports::kTemplateExtension);
    }

    std::unique_ptr<TestReport> open(TBillType type, int lines = 3)
    {
        // lines is the number of detail lines: 3 lays out on one page, and 30 on the two pages
        // checked in the PDF test.
        auto w = std::make_unique<TestReport>(*m_tdm, type, kv::test::sampleBill(lines));
        w->show();
        return w;
    }

    // What SysSet.ini holds now, read afresh.
    QString printerInFile()
    {
        // A separate Settings object over the same files, so the result comes from disk and not
        // from m_tdm's memory.
        app::Settings fresh(m_appDir, m_appDir + QStringLiteral("SysSet.ini"), m_appDir + QStringLiteral("cred.ini"));
        fresh.load();
        return fresh.printer();
    }

    void click(QWidget* w, const char* button) { QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton); }

    QTemporaryDir m_dir;
    QString m_appDir;
    std::unique_ptr<Tdm> m_tdm;
    test::ScopedScriptedPrompter m_prompter;
};

} // namespace

TEST_F(ReportWindow, ListsTheTemplatesOfTheKind)
{
    auto w = open(btSXCH);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("报表输出"));
    QTreeWidget* list = w->templateList();
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("报表名称"));
    // Three entries are listed for sales-out before any template file is written.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("销售出货单二"));
    // The first entry is selected on opening.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    for (const char* b : {"btnPreview", "btnPrint", "btnDesign", "btnClose"}) EXPECT_NE(w->findChild<QPushButton*>(QLatin1String(b)), nullptr);
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("btnClose"))->text(), QStringLiteral("关闭(&C)"));

    auto other = open(btCKJH);
    ASSERT_EQ(other->templateList()->topLevelItemCount(), 1);
    // The purchase kind has a single entry, named after the form.
    EXPECT_EQ(other->templateList()->topLevelItem(0)->text(0), QStringLiteral("采购进货")); // the form's own name
}

TEST_F(ReportWindow, MissingTemplateKeepsTheWindowClosed)
{
    // With no template file the static entry point returns false and shows no window.
    EXPECT_FALSE(TfrmReport::ShowReport(*m_tdm, btCKJH, reports::DataSet(), reports::DataSet()));
    ASSERT_EQ(m_prompter.m_messages.size(), 1);
    EXPECT_EQ(m_prompter.m_messages[0].kind, Prompter::Kind::Error);
    EXPECT_EQ(m_prompter.m_messages[0].title, QStringLiteral("错误提示"));
    EXPECT_EQ(m_prompter.m_messages[0].text, QStringLiteral("报表文件不存在，请联系软件开发商。"));
}

TEST_F(ReportWindow, ThePrinterBoxShowsTheSettingAndAChoiceIsSavedAtOnce)
{
    auto w = open(btCKJH);
    // The placeholder sits in the read-only edit line and is not an item, as the count of 2 for
    // two printers shows.
    EXPECT_EQ(w->printerBox()->currentText(), QStringLiteral("请选择打印机"));
    EXPECT_TRUE(w->printerBox()->lineEdit()->isReadOnly());
    EXPECT_EQ(w->printerBox()->count(), 2);
    w->m_systemPrinters << QStringLiteral("新装的打印机");
    // Opening the list asks availablePrinters again, so the added printer appears as a third item.
    w->printerBox()->showPopup(); // the list is filled again as it opens
    w->printerBox()->hidePopup();
    ASSERT_EQ(w->printerBox()->count(), 3);
    w->printerBox()->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the test emits it to act as the person.
    emit w->printerBox()->activated(2);
    // Saved at once: a fresh read of the file already holds the choice.
    EXPECT_EQ(printerInFile(), QStringLiteral("新装的打印机"));
    EXPECT_EQ(m_tdm->settings.printer(), QStringLiteral("新装的打印机"));
}

TEST_F(ReportWindow, PrinterListFailureIsShown)
{
    TestReport w(*m_tdm, btCKJH, kv::test::sampleBill(1));
    w.m_printersFail = true;
    // Opening the list runs the failing query, and the failure is shown with the exception's text.
    w.printerBox()->showPopup();
    w.printerBox()->hidePopup();
    EXPECT_EQ(m_prompter.lastText(), QStringLiteral("获取打印机失败：CUPS 无响应"));
}

TEST_F(ReportWindow, DirectPrintWithoutPrinterWarns)
{
    writeTemplate(QStringLiteral("采购进货"));
    // An empty setting while m_systemDefault is also empty, so there is nowhere to print.
    m_tdm->settings.write(QStringLiteral("Printer"), QString());
    auto w = open(btCKJH);
    click(w.get(), "btnPrint");
    ASSERT_EQ(m_prompter.m_messages.size(), 1);
    EXPECT_EQ(m_prompter.m_messages[0].kind, Prompter::Kind::Warning);
    EXPECT_EQ(m_prompter.m_messages[0].title, QStringLiteral("系统警告"));
    EXPECT_EQ(m_prompter.m_messages[0].text, QStringLiteral("请选择打印机。"));
    EXPECT_TRUE(w->m_printedOn.isEmpty());
    // The window stays open so a printer can be chosen.
    EXPECT_TRUE(w->isVisible());
}

// With no printer chosen yet, "直接打印" goes to the system's default printer without a dialog;
// without a default printer the person is told to choose one.
TEST_F(ReportWindow, DirectPrintWithNoChoiceUsesTheDefaultPrinter)
{
    writeTemplate(QStringLiteral("采购进货"));
    // Each row gives the stored setting, the system default, the printer expected to be used and
    // the expected warning; the placeholder text and an empty setting both count as no choice.
    const struct { QString setting, systemDefault, printedOn, warning; } cases[] = {
        {QStringLiteral("请选择打印机"), QStringLiteral("办公室打印机"), QStringLiteral("办公室打印机"), {}},
        {QString(), QStringLiteral("办公室打印机"), QStringLiteral("办公室打印机"), {}},
        {QStringLiteral("请选择打印机"), QString(), {}, QStringLiteral("请选择打印机。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString() + " / " + c.systemDefault.toStdString());
        m_prompter.clear();
        m_tdm->settings.write(QStringLiteral("Printer"), c.setting);
        auto w = open(btCKJH);
        // Set after opening; the default printer is taken at print time.
        w->m_systemDefault = c.systemDefault;
        click(w.get(), "btnPrint");
        w->printerBox()->hidePopup();
        // No row opens a dialog: either the default printer is used directly or the warning is
        // shown.
        EXPECT_EQ(w->m_dialogs, 0);
        EXPECT_EQ(w->m_printedOn, c.printedOn.isEmpty() ? QStringList{} : QStringList{c.printedOn});
        EXPECT_EQ(m_prompter.lastText(), c.warning);
    }
}

TEST_F(ReportWindow, DirectPrintToTheSavedPrinterNeedsNoDialog)
{
    writeTemplate(QStringLiteral("采购进货"));
    // A name that is in m_systemPrinters.
    m_tdm->settings.write(QStringLiteral("Printer"), QStringLiteral("仓库针式打印机"));
    auto w = open(btCKJH);
    click(w.get(), "btnPrint");
    EXPECT_EQ(w->m_dialogs, 0);
    EXPECT_EQ(w->m_printedOn, QStringList({"仓库针式打印机"}));
    EXPECT_FALSE(w->isVisible()); // the window closes after printing
    EXPECT_TRUE(m_prompter.m_messages.isEmpty()) << m_prompter.lastText().toStdString();
}

TEST_F(ReportWindow, AVanishedPrinterLeadsToThePrintDialog)
{
    writeTemplate(QStringLiteral("采购进货"));
    // A name missing from m_systemPrinters.
    m_tdm->settings.write(QStringLiteral("Printer"), QStringLiteral("已经拆掉的打印机"));
    auto w = open(btCKJH, 30);
    w->m_dialogAnswer = false; // cancelled: nothing printed, the window stays
    click(w.get(), "btnPrint");
    // The saved printer is gone, so the dialog opens once.
    EXPECT_EQ(w->m_dialogs, 1);
    EXPECT_TRUE(w->m_printedOn.isEmpty());
    EXPECT_TRUE(w->isVisible());

    // Chosen "print to file" in the dialog: the bill is in that PDF.
    w->m_dialogAnswer = true;
    // The dialog now accepts and routes the output into this PDF file.
    w->m_pdfFromDialog = m_dir.filePath(QStringLiteral("打印.pdf"));
    click(w.get(), "btnPrint");
    EXPECT_EQ(w->m_dialogs, 2);
    EXPECT_FALSE(w->isVisible());
    QFile pdf(w->m_pdfFromDialog);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // "/Count 2" is the page count in the PDF's page tree, matching the two pages of thirty lines.
    EXPECT_TRUE(pdf.readAll().contains("/Count 2"));
    // The text check runs only where pdftotext is installed; "-" sends its text to standard
    // output.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {w->m_pdfFromDialog, QStringLiteral("-")});
        p.waitForFinished(30000);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("单号：JH.20240105-00001")));
    }
}

TEST_F(ReportWindow, SalesOutEntriesLoadTheirOwnFiles)
{
    writeTemplate(QStringLiteral("销售出货"));
    writeTemplate(QStringLiteral("销售出货单二"));
    auto w = open(btSXCH);
    w->templateList()->setCurrentItem(w->templateList()->topLevelItem(1));
    // The second entry maps to its own file, named after it.
    EXPECT_EQ(w->templatePath(), m_appDir + QStringLiteral("Reports/销售出货单二.kvr"));
    click(w.get(), "btnPreview");
    // One page for the three-line bill.
    EXPECT_EQ(w->m_previewed, QStringList({"销售出货单二:1"}));
    EXPECT_FALSE(w->isVisible()); // closed with the preview

    auto again = open(btSXCH);
    // No file was written for the third entry.
    again->templateList()->setCurrentItem(again->templateList()->topLevelItem(2)); // no file for 单三
    click(again.get(), "btnPreview");
    // This message differs from the one ShowReport gives and ends with the maker's website in
    // brackets.
    EXPECT_EQ(m_prompter.lastText(), QStringLiteral("报表文件不存在，请与软件开发商联系。(官方网站") + kMakerUrl + QLatin1Char(')'));
    EXPECT_TRUE(again->m_previewed.isEmpty());
    EXPECT_TRUE(again->isVisible());
}

TEST_F(ReportWindow, EngineErrorsCarryThePrefixAndTheReason)
{
    reports::ReportTemplate t = kv::test::sampleTemplate();
    // Detail object 1 now refers to a field missing from the bill's detail table.
    t.band(reports::BandType::Detail)->objects[1].text = QStringLiteral("[从表.没有的字段]");
    writeTemplate(QStringLiteral("采购进货"), t);
    auto w = open(btCKJH);
    click(w.get(), "btnPreview");
    ASSERT_EQ(m_prompter.m_messages.size(), 1);
    EXPECT_EQ(m_prompter.m_messages[0].title, QStringLiteral("错误提示"));
    // The message is built from a fixed prefix, the report and band names, the engine's reason and
    // a fixed suffix with the website.
    EXPECT_TRUE(m_prompter.lastText().startsWith(QStringLiteral("打印失败，调用打印进程出错，错误信息：报表“采购进货”的“明细”带区")));
    EXPECT_TRUE(m_prompter.lastText().contains(QStringLiteral("从表中没有字段“没有的字段”")));
    EXPECT_TRUE(m_prompter.lastText().endsWith(QStringLiteral("; 请与软件开发商联系。(官网") + kMakerUrl + QLatin1Char(')')));
    // A failed preview leaves the window open for another choice.
    EXPECT_TRUE(w->isVisible());

    QFile broken(m_appDir + QStringLiteral("Reports/采购进货.kvr"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<report version=\"1\"><band type=\"detail\"><text>[1 +]</text></band></report>");
    broken.close();
    // Designing reads the file again, so the broken content is met now and reported with the file
    // name and line.
    click(w.get(), "btnDesign");
    EXPECT_TRUE(m_prompter.lastText().contains(QStringLiteral("报表模版“采购进货.kvr”第 1 行")));
}

TEST_F(ReportWindow, ShowReportForABillCodeReadsTheBillAndWaitsForThePerson)
{
    // A new SQLite file in the temporary directory, then filled with one purchase bill.
    m_tdm->setConnection(db::Database::openSqlite(m_dir.filePath(QStringLiteral("t.db")), db::Database::OpenMode::Create));
    kv::test::createPurchaseBill(m_tdm->con());
    writeTemplate(QStringLiteral("采购进货"));
    QString seen;
    // The zero-delay timer fires once events are processed, which happens inside the modal loop
    // ShowReport starts, when the report window is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmReport*>(QApplication::activeModalWidget());
        // Without a modal window, seen stays empty and the title check below fails.
        if (!w) return;
        seen = w->windowTitle();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    });
    // The bill is read by its number; the call returns true after the person closes the window.
    EXPECT_TRUE(TfrmReport::ShowReport(*m_tdm, btCKJH, QStringLiteral("JH.20240105-00001")));
    EXPECT_EQ(seen, QStringLiteral("报表输出"));
    EXPECT_TRUE(m_prompter.m_messages.isEmpty()) << m_prompter.lastText().toStdString();
}

TEST_F(ReportWindow, DesignOpensTheDesignerAndKeepsTheWindow)
{
    writeTemplate(QStringLiteral("采购进货"));
    auto w = open(btCKJH);
    click(w.get(), "btnDesign");
    EXPECT_EQ(w->m_designed, QStringList({m_appDir + QStringLiteral("Reports/采购进货.kvr")}));
    EXPECT_TRUE(w->isVisible());
}

// The system's print dialog knows only standard papers: accepted as offered, a bill form
// still prints on its own 241×140 mm paper, not on the dialog's default paper.
TEST(PrintDialogPaper, KeepsTheFormsOwnPaper)
{
    auto tpl = kv::test::sampleTemplate();
    tpl.page = kv::reports::PageSetup{QStringLiteral("241×140"), 241, 140, false, 5, 5, 5, 5};
    QPrinter printer(QPrinter::HighResolution);
    kv::ui::setupPrinter(printer, tpl);
    // Accepts the print dialog as soon as it opens modally, without touching its paper choice.
    kv::test::whenModal<QPrintDialog>([](QPrintDialog* dlg) { dlg->accept(); });
    ASSERT_TRUE(kv::ui::runPrintDialog(printer, 2, nullptr));
    // Still the form's own 241×140 mm after the dialog.
    EXPECT_EQ(printer.pageLayout().pageSize().size(QPageSize::Millimeter), QSizeF(241, 140));
}

// Rows with the goods' units ("箱/包/瓶") preview with the units form unless another is
// chosen; rows without them never see it.
TEST_F(ReportWindow, RowsInTheGoodsUnitsTakeTheUnitsForm)
{
    writeTemplate(QStringLiteral("库存报表"));
    writeTemplate(QStringLiteral("库存报表（多单位）"));
    reports::ReportData units = kv::test::sampleBill(3);
    // Adds a MixedQty column holding the units text to the detail rows.
    units.detail.addColumn({QStringLiteral("MixedQty"), QStringLiteral("箱/包/瓶")});
    TestReport w(*m_tdm, btStockView, units);
    w.show();
    ASSERT_EQ(w.templateList()->topLevelItemCount(), 2);
    // The units template is selected on opening, ahead of the plain one.
    EXPECT_EQ(w.templatePath(), m_appDir + QStringLiteral("Reports/库存报表（多单位）.kvr"));
    click(&w, "btnPreview");
    EXPECT_EQ(w.m_previewed, QStringList({"库存报表（多单位）:1"}));

    auto plain = open(btStockView);
    // Without that column only the plain template is listed.
    ASSERT_EQ(plain->templateList()->topLevelItemCount(), 1);
    EXPECT_EQ(plain->templatePath(), m_appDir + QStringLiteral("Reports/库存报表.kvr"));
}
