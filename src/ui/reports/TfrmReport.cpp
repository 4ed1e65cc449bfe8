/*
 * The report output window and its three ways in. Each ShowReport builds ReportData, either
 * reading a bill by code, taking a bill from an entry window's data sets, or taking a list's rows,
 * constructs the window and lets showWindow check the template file before exec. The list holds
 * the kind's template entries, and the selected one gives templatePath. The printer box is
 * refilled from availablePrinters when the window shows and each time its list opens, keeping the
 * shown name, and choosing an entry writes the Printer setting. preview, printDirect and design
 * each load the selected template through loadSelectedTemplate; preview and a finished print close
 * the window.
 */
#include "reports/TfrmReport.h"

#include "common/Prompter.h"
#include "db/DbError.h"
#include "session/Tdm.h"
#include "bills/BillPrint.h"
#include "reports/ReportError.h"
#include "reports/ReportMessages.h"
#include "reports/ReportPrinting.h"
#include "reports/TemplateFile.h"
#include "reports/TfrmReportDesigner.h"
#include "reports/TfrmReportPreview.h"
#include "reports/UnitForms.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kv::ui {

void PrinterComboBox::showPopup()
{
    // Lets the owner refill the list before it drops down; when beforePopup is unset the list just
    // opens.
    if (beforePopup) beforePopup();
    QComboBox::showPopup();
}

TfrmReport::TfrmReport(Tdm& tdm, TBillType type, reports::ReportData data, QWidget* parent)
    : QDialog(parent), m_tdm(tdm), m_type(type), m_data(std::make_shared<const reports::ReportData>(std::move(data)))
{
    setObjectName(QStringLiteral("TfrmReport"));
    setWindowTitle(QStringLiteral("报表输出"));

    m_lvReport = new QTreeWidget;
    m_lvReport->setObjectName(QStringLiteral("lvReport"));
    m_lvReport->setHeaderLabel(QStringLiteral("报表名称"));
    m_lvReport->setRootIsDecorated(false);
    // One entry per template name; the first is selected so templatePath has an entry from the
    // start.
    for (const QString& entry : reports::printEntries(m_tdm.appDir, bills::formLayouts(type), *m_data)) new QTreeWidgetItem(m_lvReport, {entry});
    m_lvReport->setCurrentItem(m_lvReport->topLevelItem(0));

    m_cbbPrinter = new PrinterComboBox;
    m_cbbPrinter->setObjectName(QStringLiteral("cbbPrinter"));
    // The box shows the remembered name even when it is no printer, but nobody types into it.
    m_cbbPrinter->setEditable(true);
    // Editable only so setEditText can show a name that is not in the list; the read-only line
    // edit stops typing.
    m_cbbPrinter->lineEdit()->setReadOnly(true);
    m_cbbPrinter->setInsertPolicy(QComboBox::NoInsert);
    m_cbbPrinter->setMinimumWidth(260);
    m_cbbPrinter->beforePopup = [this] { refillPrinters(); };
    // activated comes only from a choice in the list, so refilling does not rewrite the setting.
    connect(m_cbbPrinter, &QComboBox::activated, this, &TfrmReport::printerChosen);

    m_btnPreview = new QPushButton(QStringLiteral("打印预览"));
    m_btnPreview->setObjectName(QStringLiteral("btnPreview"));
    m_btnPrint = new QPushButton(QStringLiteral("直接打印"));
    m_btnPrint->setObjectName(QStringLiteral("btnPrint"));
    m_btnDesign = new QPushButton(QStringLiteral("设计单据"));
    m_btnDesign->setObjectName(QStringLiteral("btnDesign"));
    m_btnClose = new QPushButton(QStringLiteral("关闭(&C)"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnPreview->setDefault(true);
    connect(m_btnPreview, &QPushButton::clicked, this, &TfrmReport::preview);
    connect(m_btnPrint, &QPushButton::clicked, this, &TfrmReport::printDirect);
    connect(m_btnDesign, &QPushButton::clicked, this, &TfrmReport::design);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_lvReport, &QTreeWidget::itemDoubleClicked, this, &TfrmReport::preview);

    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("选择打印机 ")));
    printerRow->addWidget(m_cbbPrinter, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnPreview);
    buttons->addWidget(m_btnPrint);
    buttons->addWidget(m_btnDesign);
    buttons->addStretch();
    buttons->addWidget(m_btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lvReport, 1);
    layout->addLayout(printerRow);
    layout->addLayout(buttons);
    resize(460, 320);

    // Shows the remembered name; the list itself is filled in showEvent.
    m_cbbPrinter->setEditText(m_tdm.settings.printer());
}

void TfrmReport::showEvent(QShowEvent* e)
{
    // Fills the list before the window appears.
    refillPrinters();
    QDialog::showEvent(e);
}

TfrmReport::~TfrmReport() = default;

bool TfrmReport::showWindow(TfrmReport& w)
{
    // A missing template keeps the window from opening and returns false to the caller.
    if (!w.checkTemplateOnOpen()) return false;
    w.exec();
    return true;
}

namespace {
bool refuseListForm(TBillType form)
{
    ShowError(printFailureText(QStringLiteral("报表类型 %1 不是单据，不能按单据打印").arg(reports::billTypeName(form))));
    return false;
}
} // namespace

bool TfrmReport::ShowReport(Tdm& tdm, TBillType billType, const QString& billCode, QWidget* parent)
{
    // List report kinds are refused before any data is read.
    if (!bills::isBillForm(billType)) return refuseListForm(billType);
    reports::ReportData data;
    try {
        data = bills::billReportData(tdm, bills::billKind(billType), billCode);
    } catch (const db::DbError& e) {
        ShowError(printFailureText(e.message()));
        return false;
    }
    TfrmReport w(tdm, billType, std::move(data), parent);
    return showWindow(w);
}

bool TfrmReport::ShowReport(Tdm& tdm, TBillType billType, const reports::DataSet& ado1, const reports::DataSet& ado2, QWidget* parent)
{
    if (!bills::isBillForm(billType)) return refuseListForm(billType);
    TfrmReport w(tdm, billType, bills::billReportData(tdm, bills::billKind(billType), ado1, ado2), parent);
    return showWindow(w);
}

bool TfrmReport::ShowReport(Tdm& tdm, TBillType billType, const reports::DataSet& rows, int currentRow,
                            const reports::ReportPeriod& period, QWidget* parent)
{
    // No bill-form check: any kind can be shown as a list.
    TfrmReport w(tdm, billType, reports::listReportData(tdm, rows, currentRow, period), parent);
    return showWindow(w);
}

bool TfrmReport::checkTemplateOnOpen()
{
    if (QFile::exists(templatePath())) return true;
    ShowError(missingTemplateOnOpenText());
    return false;
}

QString TfrmReport::templatePath() const
{
    const QTreeWidgetItem* item = m_lvReport->currentItem();
    // With no entry selected, formPath gets an empty name.
    return bills::formPath(m_tdm.appDir, m_type, item ? item->text(0) : QString());
}

QStringList TfrmReport::availablePrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

void TfrmReport::refillPrinters()
{
    // Kept because clear() below also empties the edit text.
    const QString shown = m_cbbPrinter->currentText();
    try {
        m_printers = availablePrinters();
    } catch (const std::exception& e) {
        m_printers.clear();
        ShowError(QStringLiteral("获取打印机失败：") + QString::fromStdString(e.what()));
    }
    // Blocked so clearing and refilling emit no signals while the box is rebuilt.
    QSignalBlocker block(m_cbbPrinter);
    m_cbbPrinter->clear();
    m_cbbPrinter->addItems(m_printers);
    m_cbbPrinter->setEditText(shown);
}

void TfrmReport::printerChosen(int index)
{
    const QString name = m_cbbPrinter->itemText(index);
    try {
        // A failed write is shown as an error; the chosen name stays in the box.
        m_tdm.settings.write(QStringLiteral("Printer"), name);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("保存打印机设置失败：") + QString::fromStdString(e.what()));
    }
}

std::optional<reports::ReportTemplate> TfrmReport::loadSelectedTemplate()
{
    const QString path = templatePath();
    if (!QFile::exists(path)) {
        ShowError(missingTemplateText());
        return std::nullopt;
    }
    try {
        return reports::loadTemplate(path);
    } catch (const reports::ReportError& e) {
        ShowError(printFailureText(e.message()));
        return std::nullopt;
    }
}

void TfrmReport::execPreview(TfrmReportPreview& preview)
{
    preview.exec();
}

void TfrmReport::preview()
{
    const auto tpl = loadSelectedTemplate();
    if (!tpl) return;
    std::unique_ptr<TfrmReportPreview> dlg;
    try {
        // Building the preview can throw a ReportError, which is shown and keeps this window open.
        dlg = std::make_unique<TfrmReportPreview>(*tpl, m_data, this);
    } catch (const reports::ReportError& e) {
        ShowError(printFailureText(e.message()));
        return;
    }
    execPreview(*dlg);
    // Closes this window once the preview dialog is closed, whatever was done there.
    accept();
}

bool TfrmReport::execPrintDialog(QPrinter& printer, int pageCount)
{
    return runPrintDialog(printer, pageCount, this);
}

void TfrmReport::sendToPrinter(const reports::PreparedReport& report, QPrinter& printer, const QString&)
{
    printReport(report, printer);
}

QString TfrmReport::defaultPrinter()
{
    return QPrinterInfo::defaultPrinterName();
}

void TfrmReport::printDirect()
{
    QString name = m_cbbPrinter->currentText().trimmed();
    // No printer chosen yet (an empty box or the setting's first text): the system's default
    // printer takes the report, without a dialog; without one the person is told to choose.
    bool toDefault = false;
    // An empty box or the setting's placeholder text means no printer has been chosen.
    if (name.isEmpty() || name == QStringLiteral("请选择打印机")) {
        name = defaultPrinter();
        // Only counts as a default when the system names one; otherwise name stays empty and the
        // warning below follows.
        toDefault = !name.isEmpty();
    }
    if (name.isEmpty()) {
        ShowWarning(QStringLiteral("请选择打印机。"));
        // Opens the list so a printer can be picked at once.
        m_cbbPrinter->showPopup();
        return;
    }
    // Refreshes m_printers so the check below sees the printers present now.
    refillPrinters();
    const auto tpl = loadSelectedTemplate();
    if (!tpl) return;
    try {
        const reports::PreparedReport report(*tpl, m_data);
        QPrinter printer(QPrinter::HighResolution);
        setupPrinter(printer, *tpl);
        // The remembered printer may have gone: then the person picks one.
        const bool known = toDefault || m_printers.contains(name);
        if (known) printer.setPrinterName(name);
        else if (!execPrintDialog(printer, report.pageCount())) return;
        // Passes the name only when no dialog ran, as sendToPrinter's contract asks.
        sendToPrinter(report, printer, known ? name : QString());
    } catch (const reports::ReportError& e) {
        ShowError(printFailureText(e.message()));
        return;
    }
    // Reached only after a print without error; a ReportError keeps the window open.
    accept();
}

void TfrmReport::execDesigner(TfrmReportDesigner& designer)
{
    designer.exec();
}

void TfrmReport::design()
{
    const auto tpl = loadSelectedTemplate();
    if (!tpl) return;
    // The designer edits the file at templatePath and uses this window's data for its field list
    // and preview.
    TfrmReportDesigner designer(templatePath(), *tpl, m_data, this);
    execDesigner(designer);
}

} // namespace kv::ui
