#include "labels/LabelSheets.h"

namespace kv::labels {

using namespace kv::reports;

namespace {

// The width of one label: the printable width shared by the labels of a row.
double labelWidth(const PageSetup& page, int columns, double gap)
{
    const int n = std::max(1, columns);
    return (page.contentRect().width() - (n - 1) * gap) / n;
}

ReportObject labelText(const QRectF& r, const QString& text, double size, bool bold = false, const QString& format = {})
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.rect = r;
    o.text = text;
    o.fontSize = size;
    o.bold = bold;
    o.hAlign = HAlign::Center;
    o.format = format;
    return o;
}

} // namespace

const QList<LabelSheet>& labelSheets()
{
    static const QList<LabelSheet> sheets = {
        // 3 × 8 labels of 62 × 32.5 mm on A4, the size of the common self-adhesive sheets.
        {QStringLiteral("a4"), QStringLiteral("A4 每行 3 枚"),
         PageSetup{QStringLiteral("A4"), 210, 297, false, 8, 10, 8, 10}, 3, 4, 34.5},
        // A 60 × 40 mm roll for label printers: one label per page.
        {QStringLiteral("roll"), QStringLiteral("标签卷 60×40"),
         PageSetup{kCustomPaper, 60, 40, false, 1, 1, 1, 1}, 1, 0, 38},
    };
    return sheets;
}

const LabelSheet* labelSheet(const QString& key)
{
    for (const LabelSheet& s : labelSheets())
        if (s.key == key.trimmed().toLower()) return &s;
    return nullptr;
}

ReportTemplate labelTemplate(const LabelSheet& sheet)
{
    const double w = labelWidth(sheet.page, sheet.columns, sheet.columnGap);
    const double h = sheet.rowHeight - 2; // the rest parts one row of labels from the next
    ReportTemplate tpl;
    tpl.name = kLabelTemplateName;
    tpl.page = sheet.page;
    ReportBand& band = tpl.addBand(BandType::Detail, sheet.rowHeight);
    band.columns = sheet.columns;
    band.columnGap = sheet.columnGap;

    ReportObject frame;
    frame.kind = ObjectKind::Rect;
    frame.rect = QRectF(0, 0, w, h);
    frame.lineWidth = 0.1;
    frame.color = QColor(0x99, 0x99, 0x99);
    band.objects << frame;
    band.objects << labelText(QRectF(2, 0.8, w - 4, 5), QStringLiteral("[从表.SpName]"), 9, true);
    band.objects << labelText(QRectF(2, 5.8, w - 4, 4), QStringLiteral("[从表.SpKg] [从表.SpColor]"), 7);
    band.objects << labelText(QRectF(2, 9.8, w - 4, 4.5), QStringLiteral("售价：￥[从表.SpOutPrice]"), 8.5, true, QStringLiteral("0.00"));

    // Quiet zones of 4 mm on either side: scanners need the white beside the bars.
    ReportObject code;
    code.kind = ObjectKind::Barcode;
    code.rect = QRectF(4, 15, w - 8, h - 16);
    code.text = QStringLiteral("[从表.SpSN]");
    code.barcodeType = BarcodeType::Auto;
    code.fontSize = 7;
    band.objects << code;
    return tpl;
}

void applyLabelSheet(ReportTemplate& tpl, const LabelSheet& sheet)
{
    ReportBand* band = tpl.band(BandType::Detail);
    if (!band) band = &tpl.addBand(BandType::Detail, sheet.rowHeight);
    const double oldW = labelWidth(tpl.page, band->columns, band->columnGap);
    const double oldH = band->height;
    const double newW = labelWidth(sheet.page, sheet.columns, sheet.columnGap);
    const double sx = oldW > 0 ? newW / oldW : 1, sy = oldH > 0 ? sheet.rowHeight / oldH : 1;
    for (ReportObject& o : band->objects)
        o.rect = QRectF(o.rect.x() * sx, o.rect.y() * sy, o.rect.width() * sx, o.rect.height() * sy);
    tpl.page = sheet.page;
    band->columns = sheet.columns;
    band->columnGap = sheet.columnGap;
    band->height = sheet.rowHeight;
}

} // namespace kv::labels
