/*
 * Builds a side panel of grouped property editors for a report template and keeps it in step with
 * a TemplateEditor in both directions. refresh() reads the editor's selection, current band and
 * template into the widgets and shows only the groups that fit. While it runs, the m_updating flag
 * stops the widgets' change signals from writing back. Widget edits flow the other way: object
 * properties go through apply(), which runs a setter on each selected object via
 * TemplateEditor::modify, while geometry, band and report edits call the editor directly. Each
 * write ends by emitting changed().
 */
#include "reports/DesignerPropertyPanel.h"

#include "common/Prompter.h"
#include "labels/LabelSheets.h"

#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

using reports::BorderBottom;
using reports::BorderLeft;
using reports::BorderRight;
using reports::BorderTop;
using reports::ObjectKind;
using reports::ObjectRef;
using reports::ReportObject;

namespace {

// Shared millimetre box. The range of -1000 to 5000 lets positions lie left of or above the
// origin. With keyboard tracking off, valueChanged fires once when typing is finished (Enter or
// focus loss), so typing 12.5 makes one edit instead of separate edits for 1, 12 and 12.5.
QDoubleSpinBox* mmBox(const QString& name)
{
    auto* b = new QDoubleSpinBox;
    b->setObjectName(name);
    b->setRange(-1000, 5000);
    b->setDecimals(1);
    b->setSingleStep(0.5);
    b->setSuffix(QStringLiteral(" mm"));
    b->setKeyboardTracking(false);
    return b;
}

// Checkable narrow toggle for bold, italic and underline; its toggled(bool) carries the new state
// straight into the property setter.
QToolButton* styleButton(const QString& text, const QString& name)
{
    auto* b = new QToolButton;
    b->setText(text);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setFixedWidth(28);
    return b;
}

// Only Text and Barcode objects carry editable text; both the visibility of the text group and the
// text setter check this.
bool hasText(ObjectKind k) { return k == ObjectKind::Text || k == ObjectKind::Barcode; }

// A valid colour shows its #rrggbb name plus a 14px swatch drawn as the left border. An invalid
// colour means unset, so the button shows the caller's label instead and drops the style sheet.
void setColorButton(QPushButton* b, const QColor& c, const QString& none)
{
    b->setText(c.isValid() ? c.name() : none);
    b->setStyleSheet(c.isValid() ? QStringLiteral("QPushButton{border-left:14px solid %1; padding-left:4px}").arg(c.name()) : QString());
}

} // namespace

// Each group gets its own QFormLayout. Callers fetch it back with static_cast on layout(), which
// holds because this is the only layout ever set on the box.
QGroupBox* DesignerPropertyPanel::group(const QString& title)
{
    auto* g = new QGroupBox(title);
    auto* f = new QFormLayout(g);
    f->setContentsMargins(6, 6, 6, 6);
    f->setHorizontalSpacing(6);
    f->setVerticalSpacing(4);
    return g;
}

DesignerPropertyPanel::DesignerPropertyPanel(reports::TemplateEditor& editor, QWidget* parent) : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("DesignerPropertyPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_lblWhat = new QLabel;
    m_lblWhat->setWordWrap(true);
    m_lblWhat->setStyleSheet(QStringLiteral("font-weight:bold"));
    layout->addWidget(m_lblWhat);

    // Position and size
    m_grpGeometry = group(QStringLiteral("位置和大小"));
    m_edtX = mmBox(QStringLiteral("edtX"));
    m_edtY = mmBox(QStringLiteral("edtY"));
    m_edtW = mmBox(QStringLiteral("edtW"));
    m_edtH = mmBox(QStringLiteral("edtH"));
    auto* row1 = new QHBoxLayout;
    row1->addWidget(m_edtX);
    row1->addWidget(m_edtY);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(m_edtW);
    row2->addWidget(m_edtH);
    auto* gl = static_cast<QFormLayout*>(m_grpGeometry->layout());
    gl->addRow(QStringLiteral("左、上"), row1);
    gl->addRow(QStringLiteral("宽、高"), row2);
    layout->addWidget(m_grpGeometry);
    // Every box writes the whole rect from all four current values, so editing X keeps Y, W and H
    // as shown. It acts only on a single selection, which is the only case where the group is
    // visible. It returns early while refresh() is filling the boxes.
    auto geometryEdit = [this] {
        if (m_updating) return;
        const auto s = m_editor.single();
        if (!s) return;
        m_editor.modify(*s, [&](ReportObject& o) { o.rect = QRectF(m_edtX->value(), m_edtY->value(), m_edtW->value(), m_edtH->value()); },
                        QStringLiteral("geometry"));
        emit changed();
    };
    for (QDoubleSpinBox* b : {m_edtX, m_edtY, m_edtW, m_edtH}) connect(b, &QDoubleSpinBox::valueChanged, this, geometryEdit);

    // Text with expressions
    m_grpText = group(QStringLiteral("内容"));
    m_edtText = new QPlainTextEdit;
    m_edtText->setObjectName(QStringLiteral("edtText"));
    m_edtText->setFixedHeight(70);
    m_edtText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_edtText->setPlaceholderText(QStringLiteral("文字和方括号中的表达式，例如：合计：[Sum(从表.金额)]"));
    m_edtText->setToolTip(QStringLiteral("[主表.字段]、[从表.字段]、[变量]、[函数(...)]；双击左边的字段可插入"));
    static_cast<QFormLayout*>(m_grpText->layout())->addRow(m_edtText);
    layout->addWidget(m_grpText);
    // Each keystroke sends the whole text. apply() ignores it during refresh(), and the hasText
    // check leaves lines, rects and images in a mixed selection untouched.
    connect(m_edtText, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_edtText->toPlainText();
        apply(QStringLiteral("text"), [&](ReportObject& o) {
            if (hasText(o.kind)) o.text = text;
        });
    });

    // Font, alignment, format
    m_grpFont = group(QStringLiteral("字体和对齐"));
    m_cbbFont = new QFontComboBox;
    m_cbbFont->setObjectName(QStringLiteral("cbbFont"));
    m_edtSize = new QDoubleSpinBox;
    m_edtSize->setObjectName(QStringLiteral("edtSize"));
    // Font size in points, limited to 3 to 96.
    m_edtSize->setRange(3, 96);
    m_edtSize->setDecimals(1);
    m_edtSize->setSuffix(QStringLiteral(" 磅"));
    m_edtSize->setKeyboardTracking(false);
    m_btnBold = styleButton(QStringLiteral("粗"), QStringLiteral("btnBold"));
    m_btnItalic = styleButton(QStringLiteral("斜"), QStringLiteral("btnItalic"));
    m_btnUnderline = styleButton(QStringLiteral("下"), QStringLiteral("btnUnderline"));
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(m_edtSize);
    styleRow->addWidget(m_btnBold);
    styleRow->addWidget(m_btnItalic);
    styleRow->addWidget(m_btnUnderline);
    m_cbbHAlign = new QComboBox;
    m_cbbHAlign->setObjectName(QStringLiteral("cbbHAlign"));
    m_cbbHAlign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    m_cbbVAlign = new QComboBox;
    m_cbbVAlign->setObjectName(QStringLiteral("cbbVAlign"));
    m_cbbVAlign->addItems({QStringLiteral("顶端"), QStringLiteral("垂直居中"), QStringLiteral("底端")});
    auto* alignRow = new QHBoxLayout;
    alignRow->addWidget(m_cbbHAlign);
    alignRow->addWidget(m_cbbVAlign);
    m_chkWrap = new QCheckBox(QStringLiteral("自动换行"));
    m_chkWrap->setObjectName(QStringLiteral("chkWrap"));
    m_cbbFormat = new QComboBox;
    m_cbbFormat->setObjectName(QStringLiteral("cbbFormat"));
    m_cbbFormat->setEditable(true);
    // Editable combo whose first item is empty, meaning no format. Typed patterns are accepted
    // too, because currentTextChanged fires on every edit of the text.
    m_cbbFormat->addItems({QString(), QStringLiteral("MoneySet"), QStringLiteral("PriceSet"), QStringLiteral("CountSet"), QStringLiteral("0.00"),
                         QStringLiteral("#,##0.00"), QStringLiteral("0."), QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年MM月dd日"),
                         QStringLiteral("yyyy-MM-dd hh:mm:ss")});
    m_cbbFormat->setToolTip(QStringLiteral("数字：0.00、#,##0.00、0.；日期：yyyy-MM-dd；程序设置：MoneySet（金额）、PriceSet（单价）、CountSet（数量）"));
    auto* fl = static_cast<QFormLayout*>(m_grpFont->layout());
    fl->addRow(QStringLiteral("字体"), m_cbbFont);
    fl->addRow(QStringLiteral("字号"), styleRow);
    fl->addRow(QStringLiteral("对齐"), alignRow);
    fl->addRow(QString(), m_chkWrap);
    fl->addRow(QStringLiteral("格式"), m_cbbFormat);
    layout->addWidget(m_grpFont);
    connect(m_cbbFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        // When the chosen family equals the template default, an empty family is stored so the
        // object keeps following the default and a later change of the report font reaches it.
        // refresh() maps an empty family back to tpl.fontFamily.
        apply(QStringLiteral("font"), [&](ReportObject& o) { o.fontFamily = f.family() == m_editor.tpl().fontFamily ? QString() : f.family(); });
    });
    connect(m_edtSize, &QDoubleSpinBox::valueChanged, this, [this](double v) { apply(QStringLiteral("size"), [&](ReportObject& o) { o.fontSize = v; }); });
    connect(m_btnBold, &QToolButton::toggled, this, [this](bool v) { apply(QStringLiteral("bold"), [&](ReportObject& o) { o.bold = v; }); });
    connect(m_btnItalic, &QToolButton::toggled, this, [this](bool v) { apply(QStringLiteral("italic"), [&](ReportObject& o) { o.italic = v; }); });
    connect(m_btnUnderline, &QToolButton::toggled, this, [this](bool v) { apply(QStringLiteral("underline"), [&](ReportObject& o) { o.underline = v; }); });
    // The combo index is cast straight to HAlign/VAlign (index 1 becomes HAlign(1)), so the item
    // order is tied to the enum order; refresh() relies on the same mapping.
    connect(m_cbbHAlign, &QComboBox::currentIndexChanged, this, [this](int i) { apply(QStringLiteral("halign"), [&](ReportObject& o) { o.hAlign = reports::HAlign(i); }); });
    connect(m_cbbVAlign, &QComboBox::currentIndexChanged, this, [this](int i) { apply(QStringLiteral("valign"), [&](ReportObject& o) { o.vAlign = reports::VAlign(i); }); });
    connect(m_chkWrap, &QCheckBox::toggled, this, [this](bool v) { apply(QStringLiteral("wrap"), [&](ReportObject& o) { o.wordWrap = v; }); });
    connect(m_cbbFormat, &QComboBox::currentTextChanged, this, [this](const QString& f) {
        // Trimmed, so " 0.00 " is stored as "0.00", and a blank entry stores an empty format.
        apply(QStringLiteral("format"), [&](ReportObject& o) { o.format = f.trimmed(); });
    });

    // Borders, lines, colours
    m_grpBorder = group(QStringLiteral("边框、线条和颜色"));
    m_chkLeft = new QCheckBox(QStringLiteral("左"));
    m_chkTop = new QCheckBox(QStringLiteral("上"));
    m_chkRight = new QCheckBox(QStringLiteral("右"));
    m_chkBottom = new QCheckBox(QStringLiteral("下"));
    m_chkLeft->setObjectName(QStringLiteral("chkBorderLeft"));
    m_chkTop->setObjectName(QStringLiteral("chkBorderTop"));
    m_chkRight->setObjectName(QStringLiteral("chkBorderRight"));
    m_chkBottom->setObjectName(QStringLiteral("chkBorderBottom"));
    auto* sides = new QHBoxLayout;
    for (QCheckBox* c : {m_chkLeft, m_chkTop, m_chkRight, m_chkBottom}) sides->addWidget(c);
    auto* allSides = new QToolButton;
    allSides->setText(QStringLiteral("全"));
    allSides->setToolTip(QStringLiteral("四边都加或都去掉"));
    sides->addWidget(allSides);
    m_edtLineWidth = new QDoubleSpinBox;
    m_edtLineWidth->setObjectName(QStringLiteral("edtLineWidth"));
    m_edtLineWidth->setRange(0, 5);
    m_edtLineWidth->setDecimals(2);
    m_edtLineWidth->setSingleStep(0.1);
    m_edtLineWidth->setSuffix(QStringLiteral(" mm"));
    m_btnColor = new QPushButton;
    m_btnFill = new QPushButton;
    auto* bl = static_cast<QFormLayout*>(m_grpBorder->layout());
    bl->addRow(QStringLiteral("边框"), sides);
    bl->addRow(QStringLiteral("线宽"), m_edtLineWidth);
    bl->addRow(QStringLiteral("颜色"), m_btnColor);
    bl->addRow(QStringLiteral("底色"), m_btnFill);
    layout->addWidget(m_grpBorder);
    auto borderEdit = [this] {
        // Rebuilds the mask from all four boxes, not only the toggled one; for example, left and
        // bottom checked gives BorderLeft|BorderBottom. Only Text objects take the mask, so lines
        // and rects in the same selection keep their value.
        const int b = (m_chkLeft->isChecked() ? BorderLeft : 0) | (m_chkTop->isChecked() ? BorderTop : 0)
            | (m_chkRight->isChecked() ? BorderRight : 0) | (m_chkBottom->isChecked() ? BorderBottom : 0);
        apply(QStringLiteral("borders"), [&](ReportObject& o) { if (o.kind == ObjectKind::Text) o.borders = b; });
    };
    // When refresh() sets these boxes, each one fires toggled, but apply() drops those calls
    // because m_updating is set.
    for (QCheckBox* c : {m_chkLeft, m_chkTop, m_chkRight, m_chkBottom}) connect(c, &QCheckBox::toggled, this, borderEdit);
    connect(allSides, &QToolButton::clicked, this, [this] {
        // If all four sides are checked, all are cleared; if any side is unchecked, all four are
        // set. The check boxes are not changed on this path, so refresh() runs afterwards to show
        // the result.
        const bool on = !(m_chkLeft->isChecked() && m_chkTop->isChecked() && m_chkRight->isChecked() && m_chkBottom->isChecked());
        apply(QStringLiteral("borders-all"), [&](ReportObject& o) { if (o.kind == ObjectKind::Text) o.borders = on ? reports::BorderAll : reports::NoBorder; });
        refresh();
    });
    connect(m_edtLineWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) { apply(QStringLiteral("linewidth"), [&](ReportObject& o) { o.lineWidth = v; }); });
    // Both buttons share pickColor; the flag chooses between the line colour and the fill.
    connect(m_btnColor, &QPushButton::clicked, this, [this] { pickColor(false); });
    connect(m_btnFill, &QPushButton::clicked, this, [this] { pickColor(true); });

    // Barcode
    m_grpBarcode = group(QStringLiteral("条码"));
    m_cbbBarcode = new QComboBox;
    m_cbbBarcode->setObjectName(QStringLiteral("cbbBarcode"));
    m_cbbBarcode->addItems({QStringLiteral("Code 128"), QStringLiteral("EAN-13"), QStringLiteral("QR 二维码"),
                          QStringLiteral("自动（EAN-13/EAN-8，否则 Code 128）")});
    m_chkShowText = new QCheckBox(QStringLiteral("条码下显示文字"));
    static_cast<QFormLayout*>(m_grpBarcode->layout())->addRow(QStringLiteral("类型"), m_cbbBarcode);
    static_cast<QFormLayout*>(m_grpBarcode->layout())->addRow(QString(), m_chkShowText);
    layout->addWidget(m_grpBarcode);
    // The index maps onto BarcodeType the same way the alignment combos map onto their enums, so
    // the item order follows that enum.
    connect(m_cbbBarcode, &QComboBox::currentIndexChanged, this, [this](int i) {
        apply(QStringLiteral("barcode"), [&](ReportObject& o) { o.barcodeType = reports::BarcodeType(i); });
    });
    connect(m_chkShowText, &QCheckBox::toggled, this, [this](bool v) { apply(QStringLiteral("showtext"), [&](ReportObject& o) { o.showText = v; }); });

    // Image
    m_grpImage = group(QStringLiteral("图片"));
    auto* btnLoad = new QPushButton(QStringLiteral("载入图片..."));
    btnLoad->setObjectName(QStringLiteral("btnLoadImage"));
    m_chkKeepAspect = new QCheckBox(QStringLiteral("保持比例"));
    static_cast<QFormLayout*>(m_grpImage->layout())->addRow(btnLoad);
    static_cast<QFormLayout*>(m_grpImage->layout())->addRow(m_chkKeepAspect);
    layout->addWidget(m_grpImage);
    connect(btnLoad, &QPushButton::clicked, this, &DesignerPropertyPanel::loadImage);
    connect(m_chkKeepAspect, &QCheckBox::toggled, this, [this](bool v) { apply(QStringLiteral("aspect"), [&](ReportObject& o) { o.keepAspect = v; }); });

    // Band
    m_grpBand = group(QStringLiteral("带区"));
    m_edtBandHeight = mmBox(QStringLiteral("edtBandHeight"));
    // A band cannot have negative height, so the -1000 floor from mmBox is raised to 0.
    m_edtBandHeight->setMinimum(0);
    m_edtRows = new QLineEdit;
    m_edtRows->setObjectName(QStringLiteral("edtRows"));
    m_edtRows->setToolTip(QStringLiteral("明细行和空行一共打印的行数，例如 [SumRow]"));
    m_lblRows = new QLabel(QStringLiteral("补足到"));
    auto* bandLayout = static_cast<QFormLayout*>(m_grpBand->layout());
    bandLayout->addRow(QStringLiteral("高度"), m_edtBandHeight);
    bandLayout->addRow(m_lblRows, m_edtRows);
    // Labels on a sheet: several detail rows across the paper.
    m_edtColumns = new QSpinBox;
    m_edtColumns->setObjectName(QStringLiteral("edtColumns"));
    m_edtColumns->setRange(1, 50);
    m_edtColumnGap = mmBox(QStringLiteral("edtColumnGap"));
    m_edtColumnGap->setMinimum(0);
    m_lblColumns = new QLabel(QStringLiteral("每行个数"));
    m_lblColumnGap = new QLabel(QStringLiteral("列间距"));
    bandLayout->addRow(m_lblColumns, m_edtColumns);
    bandLayout->addRow(m_lblColumnGap, m_edtColumnGap);
    // A ready sheet: paper, labels per row and label size in one choice.
    m_cbbLabelSheet = new QComboBox;
    m_cbbLabelSheet->setObjectName(QStringLiteral("cbbLabelSheet"));
    m_cbbLabelSheet->addItem(QStringLiteral("（选择标签版式）"));
    // Item 0 is a placeholder, so combo item i is labelSheets()[i - 1].
    for (const labels::LabelSheet& s : labels::labelSheets()) m_cbbLabelSheet->addItem(s.title);
    m_lblLabelSheet = new QLabel(QStringLiteral("标签版式"));
    bandLayout->addRow(m_lblLabelSheet, m_cbbLabelSheet);
    // activated fires only on a choice by the person, not on setCurrentIndex. The sheet is applied
    // to a copy of the whole template, which then replaces the template in one step. refresh()
    // follows because paper, columns and sizes may all change.
    connect(m_cbbLabelSheet, &QComboBox::activated, this, [this](int i) {
        if (i <= 0) return;
        reports::ReportTemplate t = m_editor.tpl();
        labels::applyLabelSheet(t, labels::labelSheets()[i - 1]);
        m_editor.replaceTemplate(t);
        refresh();
        emit changed();
    });
    layout->addWidget(m_grpBand);
    // Sends columns and gap together, so changing either one keeps the other as shown.
    auto columnsChanged = [this] {
        if (m_updating) return;
        m_editor.setBandColumns(m_editor.currentBand(), m_edtColumns->value(), m_edtColumnGap->value());
        emit changed();
    };
    connect(m_edtColumns, &QSpinBox::valueChanged, this, columnsChanged);
    connect(m_edtColumnGap, &QDoubleSpinBox::valueChanged, this, columnsChanged);
    connect(m_edtBandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_updating) return;
        const int band = m_editor.currentBand();
        // The key includes the band index, for example "band-height2" for band 2, so edits to
        // different bands get different keys.
        m_editor.setBandHeight(band, v, QStringLiteral("band-height%1").arg(band));
        emit changed();
    });
    // textEdited fires only for typing, not for refresh()'s setText, so this needs no m_updating
    // check. The same holds for the name field below.
    connect(m_edtRows, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_editor.setPaddingRows(m_editor.currentBand(), t);
        emit changed();
    });

    // Report
    m_grpReport = group(QStringLiteral("报表"));
    m_edtName = new QLineEdit;
    m_edtName->setObjectName(QStringLiteral("edtName"));
    m_cbbReportFont = new QFontComboBox;
    auto* rl = static_cast<QFormLayout*>(m_grpReport->layout());
    rl->addRow(QStringLiteral("名称"), m_edtName);
    rl->addRow(QStringLiteral("默认字体"), m_cbbReportFont);
    layout->addWidget(m_grpReport);
    connect(m_edtName, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_editor.setName(t);
        emit changed();
    });
    // currentFontChanged also fires on refresh()'s setCurrentFont, hence the guard.
    connect(m_cbbReportFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        if (m_updating) return;
        m_editor.setFontFamily(f.family());
        emit changed();
    });

    layout->addStretch(1);
    setMinimumWidth(270);
    // All connections exist by now, so this first refresh fills the widgets under m_updating and
    // hides the groups that do not apply.
    refresh();
}

// Returns early while refresh() is writing the widgets or when nothing is selected. Otherwise it
// runs f on each selected object in turn through modify with "prop:" plus the key (for example
// "prop:bold"), then emits changed once. f itself decides whether an object's kind takes the
// property.
void DesignerPropertyPanel::apply(const QString& key, const std::function<void(ReportObject&)>& f)
{
    if (m_updating || m_editor.selection().isEmpty()) return;
    for (const ObjectRef& r : m_editor.selection()) m_editor.modify(r, f, QStringLiteral("prop:") + key);
    emit changed();
}

void DesignerPropertyPanel::refresh()
{
    // The flag covers the whole body, so each setValue or setChecked below does not write back
    // through its handler.
    m_updating = true;
    const auto& sel = m_editor.selection();
    const bool any = !sel.isEmpty();
    const int band = m_editor.currentBand();
    const auto& tpl = m_editor.tpl();

    // What the selection holds decides which groups make sense.
    bool texts = false, boxes = false, barcodes = false, images = false;
    // A Text object counts as both text and box, so borders and line width also show for text.
    for (const ObjectRef& r : sel) {
        const ObjectKind k = m_editor.object(r).kind;
        texts |= k == ObjectKind::Text;
        barcodes |= k == ObjectKind::Barcode;
        images |= k == ObjectKind::Image;
        boxes |= k == ObjectKind::Line || k == ObjectKind::Rect || k == ObjectKind::Text;
    }
    // Geometry, text and image editing need exactly one object. The band group appears only when
    // nothing is selected and a band is current, with a negative index meaning no band. The report
    // group appears only with an empty selection.
    const auto single = m_editor.single();
    m_grpGeometry->setVisible(single.has_value());
    m_grpText->setVisible(single && hasText(m_editor.object(*single).kind));
    m_grpFont->setVisible(texts);
    m_grpBorder->setVisible(boxes);
    m_grpBarcode->setVisible(barcodes);
    m_grpImage->setVisible(images && single);
    m_grpBand->setVisible(!any && band >= 0);
    m_grpReport->setVisible(!any);

    // Indexed by the kind's integer value, so the order of this list is tied to ObjectKind's.
    static const QStringList kindNames = {QStringLiteral("文本"), QStringLiteral("线条"), QStringLiteral("矩形"), QStringLiteral("图片"), QStringLiteral("条码")};
    if (single) m_lblWhat->setText(QStringLiteral("%1（%2带区）").arg(kindNames[int(m_editor.object(*single).kind)], reports::bandTitle(tpl.bands[single->band].type)));
    else if (any) m_lblWhat->setText(QStringLiteral("已选择 %1 个对象：可一起移动和设置").arg(sel.size()));
    else if (band >= 0) m_lblWhat->setText(QStringLiteral("%1带区").arg(reports::bandTitle(tpl.bands[band].type)));
    else m_lblWhat->setText(QStringLiteral("报表"));

    if (any) {
        // With several objects selected, the shared widgets show the first selected object's
        // values.
        const ReportObject& o = m_editor.object(single ? *single : sel.front());
        m_edtX->setValue(o.rect.x());
        m_edtY->setValue(o.rect.y());
        m_edtW->setValue(o.rect.width());
        m_edtH->setValue(o.rect.height());
        // Lines may have a negative height; every other kind is held at 0 or more.
        m_edtH->setMinimum(o.kind == ObjectKind::Line ? -1000 : 0);
        // Replaced only when the text differs, because setPlainText moves the caret to the start.
        // This keeps the caret in place when refresh() follows the person's own typing.
        if (m_edtText->toPlainText() != o.text) m_edtText->setPlainText(o.text);
        m_cbbFont->setCurrentFont(QFont(o.fontFamily.isEmpty() ? tpl.fontFamily : o.fontFamily));
        m_edtSize->setValue(o.fontSize);
        m_btnBold->setChecked(o.bold);
        m_btnItalic->setChecked(o.italic);
        m_btnUnderline->setChecked(o.underline);
        m_cbbHAlign->setCurrentIndex(int(o.hAlign));
        m_cbbVAlign->setCurrentIndex(int(o.vAlign));
        m_chkWrap->setChecked(o.wordWrap);
        m_cbbFormat->setCurrentText(o.format);
        m_chkLeft->setChecked(o.borders & BorderLeft);
        m_chkTop->setChecked(o.borders & BorderTop);
        m_chkRight->setChecked(o.borders & BorderRight);
        m_chkBottom->setChecked(o.borders & BorderBottom);
        // Border boxes are enabled only if a Text object is selected, since borderEdit writes
        // borders only to Text.
        for (QCheckBox* c : {m_chkLeft, m_chkTop, m_chkRight, m_chkBottom}) c->setEnabled(texts);
        m_edtLineWidth->setValue(o.lineWidth);
        setColorButton(m_btnColor, o.color, QStringLiteral("黑色"));
        setColorButton(m_btnFill, o.fill, QStringLiteral("无"));
        m_cbbBarcode->setCurrentIndex(int(o.barcodeType));
        m_chkShowText->setChecked(o.showText);
        m_chkKeepAspect->setChecked(o.keepAspect);
    }
    // Band widgets are filled even while the band group is hidden, so they are current when the
    // selection empties.
    if (band >= 0) {
        const auto& b = tpl.bands[band];
        m_edtBandHeight->setValue(b.height);
        const bool padding = b.type == reports::BandType::Padding;
        m_edtRows->setVisible(padding);
        m_lblRows->setVisible(padding);
        // Compared first, like the object text, so setText does not move the caret when the text
        // is unchanged.
        if (padding && m_edtRows->text() != b.rows) m_edtRows->setText(b.rows);
        const bool detail = b.type == reports::BandType::Detail;
        for (QWidget* w : {static_cast<QWidget*>(m_edtColumns), static_cast<QWidget*>(m_edtColumnGap), static_cast<QWidget*>(m_lblColumns),
                           static_cast<QWidget*>(m_lblColumnGap), static_cast<QWidget*>(m_cbbLabelSheet), static_cast<QWidget*>(m_lblLabelSheet)})
            w->setVisible(detail);
        m_edtColumns->setValue(b.columns);
        m_edtColumnGap->setValue(b.columnGap);
    }
    if (m_edtName->text() != tpl.name) m_edtName->setText(tpl.name);
    m_cbbReportFont->setCurrentFont(QFont(tpl.fontFamily));
    m_updating = false;
}

// Works only when the text group is shown, which means a single Text or Barcode object. Selecting
// all text lets typing replace the whole content.
void DesignerPropertyPanel::focusText()
{
    if (!m_grpText->isVisible()) return;
    m_edtText->setFocus();
    m_edtText->selectAll();
}

// Inserts at the caret and replaces any selected text. The textChanged handler then writes the
// result to the object through apply().
void DesignerPropertyPanel::insertIntoText(const QString& s)
{
    if (!m_grpText->isVisible()) return;
    m_edtText->insertPlainText(s);
    m_edtText->setFocus();
}

// The starting colour comes from the first selected object. An unset fill starts the dialog at
// white, and only the fill dialog offers alpha, so fills may be semi-transparent. Cancelling
// returns an invalid colour and nothing changes. refresh() then repaints the swatches.
void DesignerPropertyPanel::pickColor(bool fill)
{
    if (m_editor.selection().isEmpty()) return;
    const ReportObject& o = m_editor.object(m_editor.selection().front());
    const QColor start = fill ? (o.fill.isValid() ? o.fill : QColor(Qt::white)) : o.color;
    const QColor c = QColorDialog::getColor(start, this, fill ? QStringLiteral("底色") : QStringLiteral("颜色"),
                                            fill ? QColorDialog::ShowAlphaChannel : QColorDialog::ColorDialogOptions());
    if (!c.isValid()) return;
    apply(fill ? QStringLiteral("fill") : QStringLiteral("color"), [&](ReportObject& x) { (fill ? x.fill : x.color) = c; });
    refresh();
}

// Works only with exactly one object. An unreadable file shows the reader's error and changes
// nothing.
void DesignerPropertyPanel::loadImage()
{
    const auto single = m_editor.single();
    if (!single) return;
    const QString file = prompter().openFileName(QStringLiteral("选择图片"), QString(), QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (file.isEmpty()) return;
    QImageReader reader(file);
    QImage img = reader.read();
    if (img.isNull()) {
        ShowWarning(QStringLiteral("无法读取图片文件“%1”：%2").arg(file, reader.errorString()));
        return;
    }
    // The picture lives in the template file: keep it to a size a printed logo needs.
    if (img.width() > 1200 || img.height() > 1200) img = img.scaled(1200, 1200, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Whatever the source format, the object stores PNG bytes in imageData.
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    m_editor.modify(*single, [&](ReportObject& o) { o.imageData = png; });
    emit changed();
}

} // namespace kv::ui
