/*
 * A template designer dialog built around m_editor, which holds the template, selection, current
 * band, undo history and dirty flag. The canvas, the property panel and the field list all act on
 * it; each change signalled by one view refreshes the other and calls updateState, which sets the
 * title and the undo and redo actions. The toolbar saves, previews, undoes, runs clipboard
 * commands, arms object tools, adds or removes bands, opens page setup and zooms. save checks that
 * the template reads back before writing it, and reject asks to save unsaved changes before
 * closing.
 */
#include "reports/TfrmReportDesigner.h"

#include "common/Prompter.h"
#include "reports/DesignerCanvas.h"
#include "reports/DesignerFieldList.h"
#include "reports/DesignerPropertyPanel.h"
#include "reports/PageSetupDialog.h"
#include "reports/ReportError.h"
#include "reports/TemplateFile.h"
#include "reports/TfrmReportPreview.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

using reports::BandType;
using reports::ObjectKind;

namespace {

// Height in millimetres a newly added band starts with.
double defaultBandHeight(BandType t)
{
    switch (t) {
    case BandType::Title: return 15;
    case BandType::Master: return 15;
    case BandType::Summary: return 15;
    case BandType::PageHeader:
    case BandType::PageFooter: return 8;
    default: return 7;
    }
}

// Shown alone at first and appended after the cursor position in the status line.
const QString kHelp = QStringLiteral("方向键移动 0.5 毫米，Ctrl+方向键 0.1 毫米，Shift+方向键改变大小；拖动时按住 Alt 不对齐网格");

} // namespace

TfrmReportDesigner::TfrmReportDesigner(QString path, reports::ReportTemplate tpl, std::shared_ptr<const reports::ReportData> data, QWidget* parent)
    : QDialog(parent), m_path(std::move(path)), m_editor(std::move(tpl)), m_data(std::move(data))
{
    setObjectName(QStringLiteral("TfrmReportDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    m_canvas = new DesignerCanvas(m_editor);
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_canvas);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Mid);
    m_panel = new DesignerPropertyPanel(m_editor);
    auto* panelScroll = new QScrollArea;
    panelScroll->setWidget(m_panel);
    panelScroll->setWidgetResizable(true);
    panelScroll->setMinimumWidth(300);
    // Built from the report data; insertRequested carries the chosen expression text.
    m_fields = new DesignerFieldList(*m_data);

    auto* split = new QSplitter;
    split->addWidget(m_fields);
    split->addWidget(m_scroll);
    split->addWidget(panelScroll);
    // Only the canvas column grows when the window is resized.
    split->setStretchFactor(1, 1);
    split->setSizes({220, 800, 300});

    auto* bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buildToolBar(bar);

    m_lblStatus = new QLabel(kHelp);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setContentsMargins(6, 2, 6, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    layout->addWidget(m_lblStatus);

    connect(m_canvas, &DesignerCanvas::changed, this, [this] { m_panel->refresh(); updateState(); });
    connect(m_canvas, &DesignerCanvas::selectionChanged, this, [this] { m_panel->refresh(); updateState(); });
    connect(m_canvas, &DesignerCanvas::editTextRequested, m_panel, &DesignerPropertyPanel::focusText);
    // After an object is placed all tool buttons are unchecked, so the next click on the canvas
    // selects again.
    connect(m_canvas, &DesignerCanvas::toolFinished, this, [this] {
        for (QAction* a : m_toolActions) a->setChecked(false);
    });
    connect(m_canvas, &DesignerCanvas::cursorMoved, this, [this](int band, QPointF mm) {
        // A negative band means the cursor is over no band; the status line is left as it was.
        if (band < 0) return;
        m_lblStatus->setText(QStringLiteral("%1带区  横 %2 毫米  纵 %3 毫米    %4")
                               .arg(reports::bandTitle(m_editor.tpl().bands[band].type))
                               .arg(mm.x(), 0, 'f', 1).arg(mm.y(), 0, 'f', 1).arg(kHelp));
    });
    connect(m_panel, &DesignerPropertyPanel::changed, this, [this] { m_canvas->refresh(); updateState(); });
    connect(m_fields, &DesignerFieldList::insertRequested, this, [this](const QString& e) {
        const auto s = m_editor.single();
        // With one Text or Barcode object selected the expression goes into its text instead of
        // becoming a new object.
        if (s && (m_editor.object(*s).kind == ObjectKind::Text || m_editor.object(*s).kind == ObjectKind::Barcode)) {
            m_panel->insertIntoText(e);
            return;
        }
        if (m_editor.currentBand() < 0) return;
        reports::ReportObject o;
        // A new object 30 mm wide at the band's top left, as tall as the band but kept between 3
        // and 6 mm: a 15 mm band gives 6, a 4 mm band 4, a 2 mm band 3.
        o.rect = QRectF(0, 0, 30, std::min(6.0, std::max(3.0, m_editor.tpl().bands[m_editor.currentBand()].height)));
        o.text = e;
        m_editor.addObject(m_editor.currentBand(), o);
        m_canvas->refresh();
        m_panel->refresh();
        updateState();
    });

    resize(1280, 820);
    // Sets the title and undo and redo states before the first change.
    updateState();
    m_canvas->setFocus();
}

TfrmReportDesigner::~TfrmReportDesigner() = default;

void TfrmReportDesigner::buildToolBar(QToolBar* bar)
{
    // Adds a toolbar action with a standard icon; a key, when given, becomes its shortcut and is
    // shown in its tooltip.
    auto action = [&](const QString& text, QStyle::StandardPixmap icon, const QKeySequence& key, auto f) {
        QAction* a = bar->addAction(style()->standardIcon(icon), text);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setToolTip(QStringLiteral("%1（%2）").arg(text, key.toString(QKeySequence::NativeText)));
        }
        connect(a, &QAction::triggered, this, f);
        return a;
    };
    m_actSave = action(QStringLiteral("保存"), QStyle::SP_DialogSaveButton, QKeySequence::Save, [this] { save(); });
    action(QStringLiteral("预览"), QStyle::SP_FileDialogContentsView, QKeySequence(Qt::Key_F5), [this] { previewReport(); });
    bar->addSeparator();
    m_actUndo = action(QStringLiteral("撤销"), QStyle::SP_ArrowBack, QKeySequence::Undo, [this] {
        m_editor.undo();
        m_canvas->refresh();
        m_panel->refresh();
        updateState();
    });
    m_actRedo = action(QStringLiteral("重做"), QStyle::SP_ArrowForward, QKeySequence(Qt::CTRL | Qt::Key_Y), [this] {
        m_editor.redo();
        m_canvas->refresh();
        m_panel->refresh();
        updateState();
    });
    // For editor commands without arguments: run the command, redraw both views and update the
    // title and undo state.
    auto editAction = [&](const QString& text, const QKeySequence& key, void (reports::TemplateEditor::*op)()) {
        QAction* a = bar->addAction(text);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, op] {
            (m_editor.*op)();
            m_canvas->refresh();
            m_panel->refresh();
            updateState();
        });
    };
    editAction(QStringLiteral("剪切"), QKeySequence::Cut, &reports::TemplateEditor::cutSelection);
    editAction(QStringLiteral("复制"), QKeySequence::Copy, &reports::TemplateEditor::copySelection);
    editAction(QStringLiteral("粘贴"), QKeySequence::Paste, &reports::TemplateEditor::paste);
    // Delete is given an empty key sequence, so it has no shortcut.
    editAction(QStringLiteral("删除"), QKeySequence(), &reports::TemplateEditor::deleteSelection);
    bar->addSeparator();

    // Tools: the next click on a band places the object.
    auto* tools = new QActionGroup(this);
    // At most one tool is checked at a time, and clicking the checked one unchecks it.
    tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::pair<QString, ObjectKind> kinds[] = {{QStringLiteral("文本"), ObjectKind::Text}, {QStringLiteral("线条"), ObjectKind::Line},
                                                    {QStringLiteral("矩形"), ObjectKind::Rect}, {QStringLiteral("图片"), ObjectKind::Image},
                                                    {QStringLiteral("条码"), ObjectKind::Barcode}};
    for (const auto& [text, kind] : kinds) {
        QAction* a = bar->addAction(QStringLiteral("＋") + text);
        a->setCheckable(true);
        a->setToolTip(QStringLiteral("在带区上单击放置%1").arg(text));
        tools->addAction(a);
        m_toolActions << a;
        connect(a, &QAction::toggled, this, [this, kind](bool on) {
            if (on) m_canvas->setTool(kind);
            else if (m_canvas->tool() == kind) m_canvas->setTool(std::nullopt);
            m_canvas->setFocus();
        });
    }
    bar->addSeparator();

    auto* bandButton = new QToolButton;
    bandButton->setText(QStringLiteral("带区"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    // One entry per band type, BandType(0) up to BandType(kBandTypeCount - 1).
    for (int t = 0; t < reports::kBandTypeCount; ++t) {
        const auto type = BandType(t);
        QAction* a = bandMenu->addAction(QStringLiteral("添加%1带区").arg(reports::bandTitle(type)), this, [this, type] { addBand(type); });
        // Re-evaluated each time the menu opens: a type the template already has cannot be added
        // again.
        connect(bandMenu, &QMenu::aboutToShow, a, [this, a, type] { a->setEnabled(!m_editor.tpl().band(type)); });
    }
    bandMenu->addSeparator();
    bandMenu->addAction(QStringLiteral("删除当前带区"), this, [this] { removeCurrentBand(); });
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    action(QStringLiteral("页面设置"), QStyle::SP_FileDialogDetailedView, QKeySequence(), [this] { pageSetup(); });
    bar->addSeparator();

    bar->addWidget(new QLabel(QStringLiteral(" 缩放 ")));
    m_cbbZoom = new QComboBox;
    // Item data -1 marks page width; the others carry the factor, 1.25 for 125%.
    m_cbbZoom->addItem(QStringLiteral("页宽"), -1.0);
    for (int z : {50, 75, 100, 125, 150, 200, 300}) m_cbbZoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    connect(m_cbbZoom, &QComboBox::activated, this, [this](int i) { applyZoom(m_cbbZoom->itemData(i).toDouble()); });
    bar->addWidget(m_cbbZoom);
    bar->addSeparator();
    action(QStringLiteral("关闭"), QStyle::SP_DialogCloseButton, QKeySequence(), [this] { reject(); });
}

void TfrmReportDesigner::applyZoom(double zoom)
{
    if (zoom < 0) { // the page's width in the view, never larger than real size
        const double pageMm = m_editor.tpl().page.pageSize().width();
        const double room = m_scroll->viewport()->width() - 70;
        // Example: a 210 mm page at 96 dpi is about 794 px at zoom 1; a 900 px viewport leaves 830
        // px, giving 1.05, clamped to 1.0; a 500 px viewport gives 430 / 794 = 0.54.
        zoom = std::clamp(room / (pageMm * m_canvas->logicalDpiX() / 25.4), 0.4, 1.0);
    }
    m_canvas->setZoom(zoom);
}

void TfrmReportDesigner::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Page width needs the viewport's real width, known only once the dialog is shown, and applies
    // only while that entry is selected.
    if (m_cbbZoom->currentIndex() == 0) applyZoom(-1);
}

void TfrmReportDesigner::updateState()
{
    // The file name only, with " *" while there are unsaved changes.
    setWindowTitle(QStringLiteral("设计单据 - %1%2").arg(QFileInfo(m_path).fileName(), m_editor.isDirty() ? QStringLiteral(" *") : QString()));
    m_actUndo->setEnabled(m_editor.canUndo());
    m_actRedo->setEnabled(m_editor.canRedo());
}

bool TfrmReportDesigner::save()
{
    const reports::ReportTemplate& tpl = m_editor.tpl();
    // A template that does not open again would lose the person's work later: say so now.
    try {
        // A round trip in memory: the serialized text must parse again, or the person is asked
        // whether to save anyway.
        reports::parseTemplate(reports::serializeTemplate(tpl), QFileInfo(m_path).fileName());
    } catch (const reports::ReportError& e) {
        if (!AskYesNo(e.message() + QStringLiteral("\n\n模版中有错误，仍要保存吗？"))) return false;
    }
    try {
        // A write failure is shown and the template stays marked as changed.
        reports::saveTemplate(tpl, m_path);
    } catch (const reports::ReportError& e) {
        ShowError(e.message());
        return false;
    }
    // Clears the dirty flag so the title loses its asterisk.
    m_editor.markSaved();
    updateState();
    return true;
}

void TfrmReportDesigner::execPreview(const reports::ReportTemplate& tpl)
{
    // Previews the editor's current template, unsaved changes included.
    TfrmReportPreview dlg(tpl, m_data, this);
    dlg.exec();
}

void TfrmReportDesigner::previewReport()
{
    try {
        execPreview(m_editor.tpl());
    } catch (const reports::ReportError& e) {
        ShowError(e.message());
    }
}

bool TfrmReportDesigner::execPageSetup(reports::PageSetup& page)
{
    return PageSetupDialog::edit(page, this);
}

void TfrmReportDesigner::pageSetup()
{
    // Edits a copy; the editor changes only when the dialog is accepted.
    reports::PageSetup page = m_editor.tpl().page;
    if (!execPageSetup(page)) return;
    m_editor.setPage(page);
    m_canvas->refresh();
    updateState();
}

void TfrmReportDesigner::addBand(BandType type)
{
    m_editor.addBand(type, defaultBandHeight(type));
    m_canvas->refresh();
    m_panel->refresh();
    updateState();
}

void TfrmReportDesigner::removeCurrentBand()
{
    const int band = m_editor.currentBand();
    if (band < 0) return;
    const auto& b = m_editor.tpl().bands[band];
    // Bands without objects go without asking; otherwise the person confirms, with the object
    // count shown.
    if (!b.objects.isEmpty()
        && !AskYesNo(QStringLiteral("删除“%1”带区和其中的 %2 个对象吗？").arg(reports::bandTitle(b.type)).arg(b.objects.size())))
        return;
    m_editor.removeBand(band);
    m_canvas->refresh();
    m_panel->refresh();
    updateState();
}

bool TfrmReportDesigner::confirmClose()
{
    if (!m_editor.isDirty()) return true;
    // Answering No closes without saving; answering Yes closes only if the save succeeds or is not
    // refused.
    if (AskYesNo(QStringLiteral("报表模版“%1”已修改，是否保存？").arg(QFileInfo(m_path).fileName()))) return save();
    return true;
}

void TfrmReportDesigner::reject()
{
    // Blocks re-entry: another reject while the save question is open is ignored.
    if (m_closing) return;
    m_closing = true;
    const bool close = confirmClose();
    m_closing = false;
    if (close) QDialog::reject();
}

} // namespace kv::ui
