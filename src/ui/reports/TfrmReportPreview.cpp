/*
 * Print preview dialog: it builds a prepared report from a template and shared data, then shows
 * one page at a time with paging, zoom, page setup, printing and exports. rebuild() replaces the
 * prepared report and resets the page controls. showPage() renders the chosen page and calls
 * updateControls(), which syncs the controls with signals blocked. setZoom() keeps the chosen
 * setting, so fit modes are worked out again on each resize. Every output step goes through run(),
 * which turns report and standard exceptions into an error message and a false result.
 */
#include "reports/TfrmReportPreview.h"

#include "common/Prompter.h"
#include "reports/DataExport.h"
#include "reports/PageSetupDialog.h"
#include "reports/ReportError.h"
#include "reports/ReportMessages.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPageView.h"
#include "reports/ReportPrinting.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// The order here is the combo box order; −1 fits the page width and −2 fits the whole page, and
// any other value is a plain factor.
const QList<std::pair<QString, double>>& zoomChoices()
{
    static const QList<std::pair<QString, double>> z = {
        {QStringLiteral("页宽"), -1}, {QStringLiteral("整页"), -2}, {QStringLiteral("50%"), 0.5}, {QStringLiteral("75%"), 0.75},
        {QStringLiteral("100%"), 1.0}, {QStringLiteral("125%"), 1.25}, {QStringLiteral("150%"), 1.5}, {QStringLiteral("200%"), 2.0},
        {QStringLiteral("300%"), 3.0}};
    return z;
}

// The folder the last export went to, for the next one of this run.
QString& lastExportDir()
{
    // A function-local static, so the folder starts at the home directory and lasts for the rest
    // of the process.
    static QString dir = QDir::homePath();
    return dir;
}

} // namespace

TfrmReportPreview::TfrmReportPreview(reports::ReportTemplate tpl, std::shared_ptr<const reports::ReportData> data, QWidget* parent)
    : QDialog(parent), m_tpl(std::move(tpl)), m_data(std::move(data))
{
    setWindowTitle(QStringLiteral("打印预览 - %1").arg(m_tpl.name));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setObjectName(QStringLiteral("TfrmReportPreview"));

    auto* bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // SP_CustomBase marks a button without an icon; each button is wired to its slot and added to
    // the tool bar, and the lambda returns it so paging buttons can be kept for enabling.
    auto addButton = [&](const QString& name, const QString& text, QStyle::StandardPixmap icon, auto slot, const QKeySequence& key = {}) {
        auto* b = new QToolButton;
        b->setObjectName(name);
        b->setText(text);
        if (icon != QStyle::SP_CustomBase) b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        if (!key.isEmpty()) b->setShortcut(key);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    addButton(QStringLiteral("btnPrintPreview"), QStringLiteral("打印"), QStyle::SP_CustomBase, [this] { print(); }, QKeySequence::Print);
    addButton(QStringLiteral("btnPageSetup"), QStringLiteral("页面设置"), QStyle::SP_CustomBase, [this] { pageSetup(); });
    auto* exportButton = new QToolButton;
    exportButton->setObjectName(QStringLiteral("btnExport"));
    exportButton->setText(QStringLiteral("导出"));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // InstantPopup opens the format menu on the first click, since the button has no action of its
    // own.
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setAutoRaise(true);
    auto* menu = new QMenu(exportButton);
    menu->addAction(QStringLiteral("PDF 文件..."), this, [this] { exportPdf(); });
    menu->addAction(QStringLiteral("图片（PNG、JPEG）..."), this, [this] { exportPicture(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Excel 表格..."), this, [this] { exportXlsx(); });
    menu->addAction(QStringLiteral("CSV 文件..."), this, [this] { exportCsv(); });
    menu->addAction(QStringLiteral("网页（HTML）..."), this, [this] { exportHtml(); });
    exportButton->setMenu(menu);
    bar->addWidget(exportButton);
    bar->addSeparator();

    m_btnFirst = addButton(QStringLiteral("btnFirst"), QStringLiteral("首页"), QStyle::SP_MediaSkipBackward, [this] { showPage(0); });
    m_btnPrior = addButton(QStringLiteral("btnPrior"), QStringLiteral("上一页"), QStyle::SP_MediaSeekBackward, [this] { showPage(m_page - 1); });
    m_edtPage = new QSpinBox;
    m_edtPage->setObjectName(QStringLiteral("edtPage"));
    m_edtPage->setMinimum(1);
    m_edtPage->setKeyboardTracking(false);
    // The spin box counts from 1 and showPage from 0; with keyboard tracking off, a typed number
    // only applies once editing is committed.
    connect(m_edtPage, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    bar->addWidget(m_edtPage);
    m_lblPages = new QLabel;
    m_lblPages->setObjectName(QStringLiteral("lblPages"));
    bar->addWidget(m_lblPages);
    m_btnNext = addButton(QStringLiteral("btnNext"), QStringLiteral("下一页"), QStyle::SP_MediaSeekForward, [this] { showPage(m_page + 1); });
    m_btnLast = addButton(QStringLiteral("btnLast"), QStringLiteral("末页"), QStyle::SP_MediaSkipForward, [this] { showPage(pageCount() - 1); });
    bar->addSeparator();
    m_cbbZoom = new QComboBox;
    m_cbbZoom->setObjectName(QStringLiteral("cbbZoom"));
    for (const auto& [text, factor] : zoomChoices()) m_cbbZoom->addItem(text, factor);
    // activated fires only on a user's choice, so setZoom setting the current index does not loop
    // back here.
    connect(m_cbbZoom, &QComboBox::activated, this, [this](int i) { setZoom(m_cbbZoom->itemData(i).toDouble()); });
    bar->addWidget(new QLabel(QStringLiteral(" 缩放 ")));
    bar->addWidget(m_cbbZoom);
    bar->addSeparator();
    addButton(QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), QStyle::SP_DialogCloseButton, [this] { accept(); });

    m_view = new ReportPageView;
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    connect(m_view, &ReportPageView::zoomStep, this, &TfrmReportPreview::zoomStep);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);
    resize(980, 760);

    // rebuild must come first because setZoom needs the report's page size to work out the fit;
    // the constructor lets a ReportError from it escape.
    rebuild();
    setZoom(-1);
}

TfrmReportPreview::~TfrmReportPreview() = default;

int TfrmReportPreview::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

void TfrmReportPreview::rebuild()
{
    // The assignment runs only after PreparedReport is built, so if construction throws, the
    // previous report stays in place.
    m_report = std::make_unique<reports::PreparedReport>(m_tpl, m_data);
    {
        // setMaximum can clamp the value and emit valueChanged, which would call showPage before
        // the label and report are ready.
        QSignalBlocker block(m_edtPage);
        m_edtPage->setMaximum(std::max(1, pageCount()));
    }
    m_lblPages->setText(QStringLiteral(" / %1 页 ").arg(pageCount()));
    // Keeps the current page when it still exists, else moves to the new last page; with no pages
    // showPage returns at once.
    showPage(std::min(m_page, pageCount() - 1));
}

template <typename F>
bool TfrmReportPreview::run(F f)
{
    // Only ReportError and std::exception are caught; anything else propagates to the caller.
    try {
        f();
        return true;
    } catch (const reports::ReportError& e) {
        ShowError(printFailureText(e.message()));
    } catch (const std::exception& e) {
        ShowError(printFailureText(QString::fromStdString(e.what())));
    }
    return false;
}

void TfrmReportPreview::showPage(int index)
{
    if (!m_report || pageCount() == 0) return;
    m_page = std::clamp(index, 0, pageCount() - 1);
    reports::PageContent content;
    content.number = m_page + 1;
    // If rendering the page fails, the error is shown and an empty page that carries only its
    // number is displayed.
    run([&] { content = m_report->page(m_page); });
    m_view->setPage(&m_report->reportTemplate(), m_report->pageSize(), std::move(content));
    // Each page change scrolls back to the top of the page.
    m_scroll->verticalScrollBar()->setValue(0);
    updateControls();
}

void TfrmReportPreview::updateControls()
{
    // Blocked so that setting the displayed number does not fire valueChanged and re-enter
    // showPage.
    QSignalBlocker block(m_edtPage);
    m_edtPage->setValue(m_page + 1);
    m_btnFirst->setEnabled(m_page > 0);
    m_btnPrior->setEnabled(m_page > 0);
    m_btnNext->setEnabled(m_page + 1 < pageCount());
    m_btnLast->setEnabled(m_page + 1 < pageCount());
}

void TfrmReportPreview::setZoom(double zoom)
{
    // The setting is kept apart from the factor so resizeEvent can recompute −1 and −2.
    m_zoomSetting = zoom;
    double factor = zoom;
    if (zoom < 0 && m_report) {
        const QSizeF mm = m_report->pageSize();
        const double perMm = m_view->logicalDpiX() / 25.4;
        const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The room is the scroll area less a 40 px margin and a scroll bar's width; e.g. 900 px
        // wide with a 17 px bar leaves 843 px.
        const QSize room = m_scroll->size() - QSize(40 + bar, 40);
        const double byWidth = room.width() / (mm.width() * perMm);
        const double byHeight = room.height() / (mm.height() * perMm);
        // For example, a 210 mm wide page at 96 dpi is about 794 px, so 843 px of room gives a
        // factor of about 1.06; −2 takes the smaller of the width and height fits.
        factor = zoom == -1 ? byWidth : std::min(byWidth, byHeight);
    }
    m_view->setZoom(factor);
    // Exact double comparison, so a factor from zoomStep such as 1.5625 matches no item and the
    // combo keeps its previous selection.
    for (int i = 0; i < m_cbbZoom->count(); ++i)
        if (m_cbbZoom->itemData(i).toDouble() == zoom) m_cbbZoom->setCurrentIndex(i);
}

double TfrmReportPreview::zoom() const
{
    // The factor actually applied by the view, not the chosen setting: a fit mode reads as a
    // computed number.
    return m_view->zoom();
}

void TfrmReportPreview::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (m_zoomSetting < 0) setZoom(m_zoomSetting); // "页宽" and "整页" follow the window
}

void TfrmReportPreview::zoomStep(int direction)
{
    // Steps up by ×1.25 or down by ×0.8 within 0.2–5.0, e.g. 1.0 becomes 1.25; the result is a
    // plain factor, so fitting on resize stops.
    setZoom(std::clamp(m_view->zoom() * (direction > 0 ? 1.25 : 0.8), 0.2, 5.0));
}

void TfrmReportPreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown: showPage(m_page + 1); return;
    case Qt::Key_PageUp: showPage(m_page - 1); return;
    // Home and End alone, and unmodified plus/minus, fall through to QDialog; Ctrl+= counts as
    // Ctrl+plus so no Shift is needed.
    case Qt::Key_Home: if (e->modifiers() & Qt::ControlModifier) { showPage(0); return; } break;
    case Qt::Key_End: if (e->modifiers() & Qt::ControlModifier) { showPage(pageCount() - 1); return; } break;
    case Qt::Key_Plus: case Qt::Key_Equal: if (e->modifiers() & Qt::ControlModifier) { zoomStep(1); return; } break;
    case Qt::Key_Minus: if (e->modifiers() & Qt::ControlModifier) { zoomStep(-1); return; } break;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmReportPreview::execPrintDialog(QPrinter& printer)
{
    return runPrintDialog(printer, pageCount(), this);
}

bool TfrmReportPreview::execPageSetup(reports::PageSetup& page)
{
    return PageSetupDialog::edit(page, this);
}

void TfrmReportPreview::pageSetup()
{
    // The dialog edits a copy, so cancelling leaves the template untouched.
    reports::PageSetup page = m_tpl.page;
    if (!execPageSetup(page)) return;
    const reports::PageSetup old = m_tpl.page;
    m_tpl.page = page;
    try {
        rebuild();
    } catch (const reports::ReportError& e) {
        m_tpl.page = old; // the report shown is still the one of the old page
        ShowError(printFailureText(e.message()));
    }
    // Reapplies the zoom setting, so a fit mode follows a changed paper size.
    setZoom(m_zoomSetting);
}

void TfrmReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer gets the template's settings before the dialog opens, so the person starts from
    // them; a cancelled dialog prints nothing.
    setupPrinter(printer, m_tpl);
    if (!execPrintDialog(printer)) return;
    run([&] { printReport(*m_report, printer); });
}

QString TfrmReportPreview::proposedName() const
{
    // A bill goes out under its number, a list under the name of its report.
    if (!m_data->sameRows) {
        // The bill number is used only when rows are not all alike, the master table has a
        // BillCode column and masterRow points inside it.
        const int column = m_data->master.columnIndex(QStringLiteral("BillCode"));
        if (column >= 0 && m_data->masterRow >= 0 && m_data->masterRow < m_data->master.rowCount()) {
            QString code = m_data->master.value(m_data->masterRow, column).toString().trimmed();
            // Characters not allowed in Windows file names become underscores, e.g. "A/01" gives
            // "A_01"; an empty code falls back to the template name.
            code.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("_"));
            if (!code.isEmpty()) return code;
        }
    }
    return m_tpl.name;
}

void TfrmReportPreview::exported(const QString& file)
{
    ShowTip(QStringLiteral("已导出到：%1").arg(QDir::toNativeSeparators(file)));
}

QString TfrmReportPreview::askFile(const QString& title, const QString& suffix, const QString& filter)
{
    const QString proposed = QDir(lastExportDir()).filePath(proposedName() + QLatin1Char('.') + suffix);
    QString file = prompter().saveFileName(title, proposed, filter);
    if (file.isEmpty()) return {};
    // A name typed without an extension gets the default suffix, so "bill" becomes "bill.pdf".
    if (QFileInfo(file).suffix().isEmpty()) file += QLatin1Char('.') + suffix;
    // The file dialog does not ask (the suffix may be added after it): an existing file is
    // replaced only when the user says so.
    if (QFileInfo::exists(file) && !prompter().askYesNo(QStringLiteral("文件“%1”已存在，是否覆盖？").arg(file), title)) return {};
    // Only a file that will be written moves the remembered folder.
    lastExportDir() = QFileInfo(file).absolutePath();
    return file;
}

void TfrmReportPreview::exportPdf()
{
    const QString file = askFile(QStringLiteral("导出 PDF 文件"), QStringLiteral("pdf"), QStringLiteral("PDF 文件 (*.pdf)"));
    // PDF and pictures render the prepared pages, while the Excel, CSV and HTML exports below
    // write the raw data.
    if (!file.isEmpty() && run([&] { reports::writePdf(*m_report, file); })) exported(file);
}

void TfrmReportPreview::exportPicture()
{
    const QString file = askFile(QStringLiteral("导出图片"), QStringLiteral("png"), QStringLiteral("PNG 图片 (*.png);;JPEG 图片 (*.jpg *.jpeg)"));
    if (file.isEmpty()) return;
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Any suffix other than jpg or jpeg is written as PNG.
    const char* format = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPG" : "PNG";
    if (run([&] { reports::writeImages(*m_report, file, format, 150); })) exported(file);
}

void TfrmReportPreview::exportXlsx()
{
    const QString file = askFile(QStringLiteral("导出 Excel 表格"), QStringLiteral("xlsx"), QStringLiteral("Excel 表格 (*.xlsx)"));
    if (!file.isEmpty() && run([&] { reports::exportXlsx(*m_data, file); })) exported(file);
}

void TfrmReportPreview::exportCsv()
{
    const QString file = askFile(QStringLiteral("导出 CSV 文件"), QStringLiteral("csv"), QStringLiteral("CSV 文件 (*.csv)"));
    // Only the detail table goes to CSV; the Excel and HTML exports take the whole data set.
    if (!file.isEmpty() && run([&] { reports::exportCsv(m_data->detail, file); })) exported(file);
}

void TfrmReportPreview::exportHtml()
{
    const QString file = askFile(QStringLiteral("导出网页"), QStringLiteral("html"), QStringLiteral("网页 (*.html *.htm)"));
    if (!file.isEmpty() && run([&] { reports::exportHtml(*m_data, m_tpl.name, file); })) exported(file);
}

} // namespace kv::ui
