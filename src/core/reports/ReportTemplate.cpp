/*
 * Implements the members of the template data types: field-by-field equality of objects, the
 * printable area of a page, the fixed list of offered papers, and the lookup, insertion and
 * removal of bands. It also gives the Chinese titles and file keys of band types. The band
 * functions keep bands sorted by BandType with at most one band of each type.
 */
#include "reports/ReportTemplate.h"

#include <algorithm>

namespace kv::reports {

bool ReportObject::operator==(const ReportObject& o) const
{
    // sourceLine is left out, so a template read back from a file compares equal even where line
    // numbers differ.
    return kind == o.kind && rect == o.rect && text == o.text && fontFamily == o.fontFamily
        && fontSize == o.fontSize && bold == o.bold && italic == o.italic && underline == o.underline
        && hAlign == o.hAlign && vAlign == o.vAlign && wordWrap == o.wordWrap && borders == o.borders
        && format == o.format && color == o.color && fill == o.fill && lineWidth == o.lineWidth
        && imageData == o.imageData && keepAspect == o.keepAspect && barcodeType == o.barcodeType
        && showText == o.showText;
}

QRectF PageSetup::contentRect() const
{
    const QSizeF s = pageSize();
    // Margins come off the printed size: A4 portrait with 10 mm margins gives (10, 10, 190, 277),
    // and landscape gives a 277×190 area.
    return QRectF(marginLeft, marginTop, s.width() - marginLeft - marginRight, s.height() - marginTop - marginBottom);
}

const QList<PaperSize>& paperSizes()
{
    // The list is built once, on the first call.
    static const QList<PaperSize> sizes = {
        {QStringLiteral("A4"), 210, 297},
        {QStringLiteral("A5"), 148, 210},
        {QStringLiteral("B5"), 176, 250},
        {QStringLiteral("241×93"), 241, 93},
        {QStringLiteral("241×140"), 241, 140},
        {QStringLiteral("241×279"), 241, 279},
        {QStringLiteral("Letter"), 215.9, 279.4},
    };
    return sizes;
}

ReportBand* ReportTemplate::band(BandType t)
{
    for (ReportBand& b : bands)
        if (b.type == t) return &b;
    return nullptr;
}

const ReportBand* ReportTemplate::band(BandType t) const
{
    // The const overload reuses the non-const search, which only reads the bands.
    return const_cast<ReportTemplate*>(this)->band(t);
}

ReportBand& ReportTemplate::addBand(BandType t, double height)
{
    // When a band of this type already exists, it is returned and height is ignored.
    if (ReportBand* b = band(t)) return *b;
    // The new band is inserted before the first band of a higher type. For example, with Title and
    // Detail present, Master lands between them.
    auto pos = std::find_if(bands.begin(), bands.end(), [t](const ReportBand& b) { return int(b.type) > int(t); });
    ReportBand nb;
    nb.type = t;
    nb.height = height;
    // Inserting can move existing bands in memory, which is why the returned reference holds only
    // until the next insertion.
    return *bands.insert(pos, nb);
}

void ReportTemplate::removeBand(BandType t)
{
    // When no band has this type, nothing changes.
    bands.removeIf([t](const ReportBand& b) { return b.type == t; });
}

QString bandTitle(BandType t)
{
    switch (t) {
    case BandType::Title: return QStringLiteral("报表标题");
    case BandType::PageHeader: return QStringLiteral("页眉");
    case BandType::Master: return QStringLiteral("主表");
    case BandType::ColumnHeader: return QStringLiteral("列标题");
    case BandType::Detail: return QStringLiteral("明细");
    case BandType::Padding: return QStringLiteral("补空行");
    case BandType::Summary: return QStringLiteral("汇总");
    case BandType::PageFooter: return QStringLiteral("页脚");
    }
    // A value outside the enumerators yields an empty title.
    return {};
}

QString bandKey(BandType t)
{
    switch (t) {
    case BandType::Title: return QStringLiteral("title");
    case BandType::PageHeader: return QStringLiteral("pageHeader");
    case BandType::Master: return QStringLiteral("master");
    case BandType::ColumnHeader: return QStringLiteral("columnHeader");
    case BandType::Detail: return QStringLiteral("detail");
    case BandType::Padding: return QStringLiteral("padding");
    case BandType::Summary: return QStringLiteral("summary");
    case BandType::PageFooter: return QStringLiteral("pageFooter");
    }
    return {};
}

} // namespace kv::reports
