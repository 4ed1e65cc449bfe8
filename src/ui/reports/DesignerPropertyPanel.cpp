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

QToolButton* styleButton(const QString& text, const QString& name)
{
    auto* b = new QToolButton;
    b->setText(text);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setFixedWidth(28);
    return b;
}

bool hasText(ObjectKind k) { return k == ObjectKind::Text || k == ObjectKind::Barcode; }

void setColorButton(QPushButton* b, const QColor& c, const QString& none)
{
    b->setText(c.isValid() ? c.name() : none);
    b->setStyleSheet(c.isValid() ? QStringLiteral("QPushButton{border-left:14px solid %1; padding-left:4px}").arg(c.name()) : QString());
}

} // namespace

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
    lblWhat = new QLabel;
    lblWhat->setWordWrap(true);
    lblWhat->setStyleSheet(QStringLiteral("font-weight:bold"));
    layout->addWidget(lblWhat);

    // Position and size
    grpGeometry = group(QStringLiteral("位置和大小"));
    edtX = mmBox(QStringLiteral("edtX"));
    edtY = mmBox(QStringLiteral("edtY"));
    edtW = mmBox(QStringLiteral("edtW"));
    edtH = mmBox(QStringLiteral("edtH"));
    auto* row1 = new QHBoxLayout;
    row1->addWidget(edtX);
    row1->addWidget(edtY);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(edtW);
    row2->addWidget(edtH);
    auto* gl = static_cast<QFormLayout*>(grpGeometry->layout());
    gl->addRow(QStringLiteral("左、上"), row1);
    gl->addRow(QStringLiteral("宽、高"), row2);
    layout->addWidget(grpGeometry);
    auto geometryEdit = [this] {
        if (m_updating) return;
        const auto s = m_editor.single();
        if (!s) return;
        m_editor.modify(*s, [&](ReportObject& o) { o.rect = QRectF(edtX->value(), edtY->value(), edtW->value(), edtH->value()); },
                        QStringLiteral("geometry"));
        emit changed();
    };
    for (QDoubleSpinBox* b : {edtX, edtY, edtW, edtH}) connect(b, &QDoubleSpinBox::valueChanged, this, geometryEdit);

    // Text with expressions
    grpText = group(QStringLiteral("内容"));
    edtText = new QPlainTextEdit;
    edtText->setObjectName(QStringLiteral("edtText"));
    edtText->setFixedHeight(70);
    edtText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edtText->setPlaceholderText(QStringLiteral("文字和方括号中的表达式，例如：合计：[Sum(从表.金额)]"));
    edtText->setToolTip(QStringLiteral("[主表.字段]、[从表.字段]、[变量]、[函数(...)]；双击左边的字段可插入"));
    static_cast<QFormLayout*>(grpText->layout())->addRow(edtText);
    layout->addWidget(grpText);
    connect(edtText, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = edtText->toPlainText();
        apply(QStringLiteral("text"), [&](ReportObject& o) {
            if (hasText(o.kind)) o.text = text;
        });
    });

    // Font, alignment, format
    grpFont = group(QStringLiteral("字体和对齐"));
    cbbFont = new QFontComboBox;
    cbbFont->setObjectName(QStringLiteral("cbbFont"));
    edtSize = new QDoubleSpinBox;
    edtSize->setObjectName(QStringLiteral("edtSize"));
    edtSize->setRange(3, 96);
    edtSize->setDecimals(1);
    edtSize->setSuffix(QStringLiteral(" 磅"));
    edtSize->setKeyboardTracking(false);
    btnBold = styleButton(QStringLiteral("粗"), QStringLiteral("btnBold"));
    btnItalic = styleButton(QStringLiteral("斜"), QStringLiteral("btnItalic"));
    btnUnderline = styleButton(QStringLiteral("下"), QStringLiteral("btnUnderline"));
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(edtSize);
    styleRow->addWidget(btnBold);
    styleRow->addWidget(btnItalic);
    styleRow->addWidget(btnUnderline);
    cbbHAlign = new QComboBox;
    cbbHAlign->setObjectName(QStringLiteral("cbbHAlign"));
    cbbHAlign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    cbbVAlign = new QComboBox;
    cbbVAlign->setObjectName(QStringLiteral("cbbVAlign"));
    cbbVAlign->addItems({QStringLiteral("顶端"), QStringLiteral("垂直居中"), QStringLiteral("底端")});
    auto* alignRow = new QHBoxLayout;
    alignRow->addWidget(cbbHAlign);
    alignRow->addWidget(cbbVAlign);
    chkWrap = new QCheckBox(QStringLiteral("自动换行"));
    chkWrap->setObjectName(QStringLiteral("chkWrap"));
    cbbFormat = new QComboBox;
    cbbFormat->setObjectName(QStringLiteral("cbbFormat"));
    cbbFormat->setEditable(true);
    cbbFormat->addItems({QString(), QStringLiteral("MoneySet"), QStringLiteral("PriceSet"), QStringLiteral("CountSet"), QStringLiteral("0.00"),
                         QStringLiteral("#,##0.00"), QStringLiteral("0."), QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年MM月dd日"),
                         QStringLiteral("yyyy-MM-dd hh:mm:ss")});
    cbbFormat->setToolTip(QStringLiteral("数字：0.00、#,##0.00、0.；日期：yyyy-MM-dd；程序设置：MoneySet（金额）、PriceSet（单价）、CountSet（数量）"));
    auto* fl = static_cast<QFormLayout*>(grpFont->layout());
    fl->addRow(QStringLiteral("字体"), cbbFont);
    fl->addRow(QStringLiteral("字号"), styleRow);
    fl->addRow(QStringLiteral("对齐"), alignRow);
    fl->addRow(QString(), chkWrap);
    fl->addRow(QStringLiteral("格式"), cbbFormat);
    layout->addWidget(grpFont);
    connect(cbbFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        apply(QStringLiteral("font"), [&](ReportObject& o) { o.fontFamily = f.family() == m_editor.tpl().fontFamily ? QString() : f.family(); });
    });
    connect(edtSize, &QDoubleSpinBox::valueChanged, this, [this](double v) { apply(QStringLiteral("size"), [&](ReportObject& o) { o.fontSize = v; }); });
    connect(btnBold, &QToolButton::toggled, this, [this](bool v) { apply(QStringLiteral("bold"), [&](ReportObject& o) { o.bold = v; }); });
    connect(btnItalic, &QToolButton::toggled, this, [this](bool v) { apply(QStringLiteral("italic"), [&](ReportObject& o) { o.italic = v; }); });
    connect(btnUnderline, &QToolButton::toggled, this, [this](bool v) { apply(QStringLiteral("underline"), [&](ReportObject& o) { o.underline = v; }); });
    connect(cbbHAlign, &QComboBox::currentIndexChanged, this, [this](int i) { apply(QStringLiteral("halign"), [&](ReportObject& o) { o.hAlign = reports::HAlign(i); }); });
    connect(cbbVAlign, &QComboBox::currentIndexChanged, this, [this](int i) { apply(QStringLiteral("valign"), [&](ReportObject& o) { o.vAlign = reports::VAlign(i); }); });
    connect(chkWrap, &QCheckBox::toggled, this, [this](bool v) { apply(QStringLiteral("wrap"), [&](ReportObject& o) { o.wordWrap = v; }); });
    connect(cbbFormat, &QComboBox::currentTextChanged, this, [this](const QString& f) {
        apply(QStringLiteral("format"), [&](ReportObject& o) { o.format = f.trimmed(); });
    });

    // Borders, lines, colours
    grpBorder = group(QStringLiteral("边框、线条和颜色"));
    chkLeft = new QCheckBox(QStringLiteral("左"));
    chkTop = new QCheckBox(QStringLiteral("上"));
    chkRight = new QCheckBox(QStringLiteral("右"));
    chkBottom = new QCheckBox(QStringLiteral("下"));
    chkLeft->setObjectName(QStringLiteral("chkBorderLeft"));
    chkTop->setObjectName(QStringLiteral("chkBorderTop"));
    chkRight->setObjectName(QStringLiteral("chkBorderRight"));
    chkBottom->setObjectName(QStringLiteral("chkBorderBottom"));
    auto* sides = new QHBoxLayout;
    for (QCheckBox* c : {chkLeft, chkTop, chkRight, chkBottom}) sides->addWidget(c);
    auto* allSides = new QToolButton;
    allSides->setText(QStringLiteral("全"));
    allSides->setToolTip(QStringLiteral("四边都加或都去掉"));
    sides->addWidget(allSides);
    edtLineWidth = new QDoubleSpinBox;
    edtLineWidth->setObjectName(QStringLiteral("edtLineWidth"));
    edtLineWidth->setRange(0, 5);
    edtLineWidth->setDecimals(2);
    edtLineWidth->setSingleStep(0.1);
    edtLineWidth->setSuffix(QStringLiteral(" mm"));
    btnColor = new QPushButton;
    btnFill = new QPushButton;
    auto* bl = static_cast<QFormLayout*>(grpBorder->layout());
    bl->addRow(QStringLiteral("边框"), sides);
    bl->addRow(QStringLiteral("线宽"), edtLineWidth);
    bl->addRow(QStringLiteral("颜色"), btnColor);
    bl->addRow(QStringLiteral("底色"), btnFill);
    layout->addWidget(grpBorder);
    auto borderEdit = [this] {
        const int b = (chkLeft->isChecked() ? BorderLeft : 0) | (chkTop->isChecked() ? BorderTop : 0)
            | (chkRight->isChecked() ? BorderRight : 0) | (chkBottom->isChecked() ? BorderBottom : 0);
        apply(QStringLiteral("borders"), [&](ReportObject& o) { if (o.kind == ObjectKind::Text) o.borders = b; });
    };
    for (QCheckBox* c : {chkLeft, chkTop, chkRight, chkBottom}) connect(c, &QCheckBox::toggled, this, borderEdit);
    connect(allSides, &QToolButton::clicked, this, [this] {
        const bool on = !(chkLeft->isChecked() && chkTop->isChecked() && chkRight->isChecked() && chkBottom->isChecked());
        apply(QStringLiteral("borders-all"), [&](ReportObject& o) { if (o.kind == ObjectKind::Text) o.borders = on ? reports::BorderAll : reports::NoBorder; });
        refresh();
    });
    connect(edtLineWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) { apply(QStringLiteral("linewidth"), [&](ReportObject& o) { o.lineWidth = v; }); });
    connect(btnColor, &QPushButton::clicked, this, [this] { pickColor(false); });
    connect(btnFill, &QPushButton::clicked, this, [this] { pickColor(true); });

    // Barcode
    grpBarcode = group(QStringLiteral("条码"));
    cbbBarcode = new QComboBox;
    cbbBarcode->setObjectName(QStringLiteral("cbbBarcode"));
    cbbBarcode->addItems({QStringLiteral("Code 128"), QStringLiteral("EAN-13"), QStringLiteral("QR 二维码"),
                          QStringLiteral("自动（EAN-13/EAN-8，否则 Code 128）")});
    chkShowText = new QCheckBox(QStringLiteral("条码下显示文字"));
    static_cast<QFormLayout*>(grpBarcode->layout())->addRow(QStringLiteral("类型"), cbbBarcode);
    static_cast<QFormLayout*>(grpBarcode->layout())->addRow(QString(), chkShowText);
    layout->addWidget(grpBarcode);
    connect(cbbBarcode, &QComboBox::currentIndexChanged, this, [this](int i) {
        apply(QStringLiteral("barcode"), [&](ReportObject& o) { o.barcodeType = reports::BarcodeType(i); });
    });
    connect(chkShowText, &QCheckBox::toggled, this, [this](bool v) { apply(QStringLiteral("showtext"), [&](ReportObject& o) { o.showText = v; }); });

    // Image
    grpImage = group(QStringLiteral("图片"));
    auto* btnLoad = new QPushButton(QStringLiteral("载入图片..."));
    btnLoad->setObjectName(QStringLiteral("btnLoadImage"));
    chkKeepAspect = new QCheckBox(QStringLiteral("保持比例"));
    static_cast<QFormLayout*>(grpImage->layout())->addRow(btnLoad);
    static_cast<QFormLayout*>(grpImage->layout())->addRow(chkKeepAspect);
    layout->addWidget(grpImage);
    connect(btnLoad, &QPushButton::clicked, this, &DesignerPropertyPanel::loadImage);
    connect(chkKeepAspect, &QCheckBox::toggled, this, [this](bool v) { apply(QStringLiteral("aspect"), [&](ReportObject& o) { o.keepAspect = v; }); });

    // Band
    grpBand = group(QStringLiteral("带区"));
    edtBandHeight = mmBox(QStringLiteral("edtBandHeight"));
    edtBandHeight->setMinimum(0);
    edtRows = new QLineEdit;
    edtRows->setObjectName(QStringLiteral("edtRows"));
    edtRows->setToolTip(QStringLiteral("明细行和空行一共打印的行数，例如 [SumRow]"));
    lblRows = new QLabel(QStringLiteral("补足到"));
    auto* bandLayout = static_cast<QFormLayout*>(grpBand->layout());
    bandLayout->addRow(QStringLiteral("高度"), edtBandHeight);
    bandLayout->addRow(lblRows, edtRows);
    // Labels on a sheet: several detail rows across the paper.
    edtColumns = new QSpinBox;
    edtColumns->setObjectName(QStringLiteral("edtColumns"));
    edtColumns->setRange(1, 50);
    edtColumnGap = mmBox(QStringLiteral("edtColumnGap"));
    edtColumnGap->setMinimum(0);
    lblColumns = new QLabel(QStringLiteral("每行个数"));
    lblColumnGap = new QLabel(QStringLiteral("列间距"));
    bandLayout->addRow(lblColumns, edtColumns);
    bandLayout->addRow(lblColumnGap, edtColumnGap);
    // A ready sheet: paper, labels per row and label size in one choice.
    cbbLabelSheet = new QComboBox;
    cbbLabelSheet->setObjectName(QStringLiteral("cbbLabelSheet"));
    cbbLabelSheet->addItem(QStringLiteral("（选择标签版式）"));
    for (const labels::LabelSheet& s : labels::labelSheets()) cbbLabelSheet->addItem(s.title);
    lblLabelSheet = new QLabel(QStringLiteral("标签版式"));
    bandLayout->addRow(lblLabelSheet, cbbLabelSheet);
    connect(cbbLabelSheet, &QComboBox::activated, this, [this](int i) {
        if (i <= 0) return;
        reports::ReportTemplate t = m_editor.tpl();
        labels::applyLabelSheet(t, labels::labelSheets()[i - 1]);
        m_editor.replaceTemplate(t);
        refresh();
        emit changed();
    });
    layout->addWidget(grpBand);
    auto columnsChanged = [this] {
        if (m_updating) return;
        m_editor.setBandColumns(m_editor.currentBand(), edtColumns->value(), edtColumnGap->value());
        emit changed();
    };
    connect(edtColumns, &QSpinBox::valueChanged, this, columnsChanged);
    connect(edtColumnGap, &QDoubleSpinBox::valueChanged, this, columnsChanged);
    connect(edtBandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_updating) return;
        const int band = m_editor.currentBand();
        m_editor.setBandHeight(band, v, QStringLiteral("band-height%1").arg(band));
        emit changed();
    });
    connect(edtRows, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_editor.setPaddingRows(m_editor.currentBand(), t);
        emit changed();
    });

    // Report
    grpReport = group(QStringLiteral("报表"));
    edtName = new QLineEdit;
    edtName->setObjectName(QStringLiteral("edtName"));
    cbbReportFont = new QFontComboBox;
    auto* rl = static_cast<QFormLayout*>(grpReport->layout());
    rl->addRow(QStringLiteral("名称"), edtName);
    rl->addRow(QStringLiteral("默认字体"), cbbReportFont);
    layout->addWidget(grpReport);
    connect(edtName, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_editor.setName(t);
        emit changed();
    });
    connect(cbbReportFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        if (m_updating) return;
        m_editor.setFontFamily(f.family());
        emit changed();
    });

    layout->addStretch(1);
    setMinimumWidth(270);
    refresh();
}

void DesignerPropertyPanel::apply(const QString& key, const std::function<void(ReportObject&)>& f)
{
    if (m_updating || m_editor.selection().isEmpty()) return;
    for (const ObjectRef& r : m_editor.selection()) m_editor.modify(r, f, QStringLiteral("prop:") + key);
    emit changed();
}

void DesignerPropertyPanel::refresh()
{
    m_updating = true;
    const auto& sel = m_editor.selection();
    const bool any = !sel.isEmpty();
    const int band = m_editor.currentBand();
    const auto& tpl = m_editor.tpl();

    // What the selection holds decides which groups make sense.
    bool texts = false, boxes = false, barcodes = false, images = false;
    for (const ObjectRef& r : sel) {
        const ObjectKind k = m_editor.object(r).kind;
        texts |= k == ObjectKind::Text;
        barcodes |= k == ObjectKind::Barcode;
        images |= k == ObjectKind::Image;
        boxes |= k == ObjectKind::Line || k == ObjectKind::Rect || k == ObjectKind::Text;
    }
    const auto single = m_editor.single();
    grpGeometry->setVisible(single.has_value());
    grpText->setVisible(single && hasText(m_editor.object(*single).kind));
    grpFont->setVisible(texts);
    grpBorder->setVisible(boxes);
    grpBarcode->setVisible(barcodes);
    grpImage->setVisible(images && single);
    grpBand->setVisible(!any && band >= 0);
    grpReport->setVisible(!any);

    static const QStringList kindNames = {QStringLiteral("文本"), QStringLiteral("线条"), QStringLiteral("矩形"), QStringLiteral("图片"), QStringLiteral("条码")};
    if (single) lblWhat->setText(QStringLiteral("%1（%2带区）").arg(kindNames[int(m_editor.object(*single).kind)], reports::bandTitle(tpl.bands[single->band].type)));
    else if (any) lblWhat->setText(QStringLiteral("已选择 %1 个对象：可一起移动和设置").arg(sel.size()));
    else if (band >= 0) lblWhat->setText(QStringLiteral("%1带区").arg(reports::bandTitle(tpl.bands[band].type)));
    else lblWhat->setText(QStringLiteral("报表"));

    if (any) {
        const ReportObject& o = m_editor.object(single ? *single : sel.front());
        edtX->setValue(o.rect.x());
        edtY->setValue(o.rect.y());
        edtW->setValue(o.rect.width());
        edtH->setValue(o.rect.height());
        edtH->setMinimum(o.kind == ObjectKind::Line ? -1000 : 0);
        if (edtText->toPlainText() != o.text) edtText->setPlainText(o.text);
        cbbFont->setCurrentFont(QFont(o.fontFamily.isEmpty() ? tpl.fontFamily : o.fontFamily));
        edtSize->setValue(o.fontSize);
        btnBold->setChecked(o.bold);
        btnItalic->setChecked(o.italic);
        btnUnderline->setChecked(o.underline);
        cbbHAlign->setCurrentIndex(int(o.hAlign));
        cbbVAlign->setCurrentIndex(int(o.vAlign));
        chkWrap->setChecked(o.wordWrap);
        cbbFormat->setCurrentText(o.format);
        chkLeft->setChecked(o.borders & BorderLeft);
        chkTop->setChecked(o.borders & BorderTop);
        chkRight->setChecked(o.borders & BorderRight);
        chkBottom->setChecked(o.borders & BorderBottom);
        for (QCheckBox* c : {chkLeft, chkTop, chkRight, chkBottom}) c->setEnabled(texts);
        edtLineWidth->setValue(o.lineWidth);
        setColorButton(btnColor, o.color, QStringLiteral("黑色"));
        setColorButton(btnFill, o.fill, QStringLiteral("无"));
        cbbBarcode->setCurrentIndex(int(o.barcodeType));
        chkShowText->setChecked(o.showText);
        chkKeepAspect->setChecked(o.keepAspect);
    }
    if (band >= 0) {
        const auto& b = tpl.bands[band];
        edtBandHeight->setValue(b.height);
        const bool padding = b.type == reports::BandType::Padding;
        edtRows->setVisible(padding);
        lblRows->setVisible(padding);
        if (padding && edtRows->text() != b.rows) edtRows->setText(b.rows);
        const bool detail = b.type == reports::BandType::Detail;
        for (QWidget* w : {static_cast<QWidget*>(edtColumns), static_cast<QWidget*>(edtColumnGap), static_cast<QWidget*>(lblColumns),
                           static_cast<QWidget*>(lblColumnGap), static_cast<QWidget*>(cbbLabelSheet), static_cast<QWidget*>(lblLabelSheet)})
            w->setVisible(detail);
        edtColumns->setValue(b.columns);
        edtColumnGap->setValue(b.columnGap);
    }
    if (edtName->text() != tpl.name) edtName->setText(tpl.name);
    cbbReportFont->setCurrentFont(QFont(tpl.fontFamily));
    m_updating = false;
}

void DesignerPropertyPanel::focusText()
{
    if (!grpText->isVisible()) return;
    edtText->setFocus();
    edtText->selectAll();
}

void DesignerPropertyPanel::insertIntoText(const QString& s)
{
    if (!grpText->isVisible()) return;
    edtText->insertPlainText(s);
    edtText->setFocus();
}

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
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    m_editor.modify(*single, [&](ReportObject& o) { o.imageData = png; });
    emit changed();
}

} // namespace kv::ui
