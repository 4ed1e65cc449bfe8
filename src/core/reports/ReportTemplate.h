#pragma once
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

namespace kv::reports {

// A report template: one page description and the bands that are printed on it. All
// lengths are millimetres, font sizes points. The template is plain data; the engine
// (ReportEngine) fills it from the data sets and the designer edits it.

enum class BandType {
    Title,        // once, at the top of the first page
    PageHeader,   // at the top of every page
    Master,       // once, after the page header of the first page: the fields of "主表"
    ColumnHeader, // before the first detail row and again on every page the rows continue on
    Detail,       // once per row of "从表"
    Padding,      // empty numbered rows after the detail rows, up to a count (SumRow)
    Summary,      // once, after the rows, on the last page
    PageFooter    // at the bottom of every page
};
inline constexpr int kBandTypeCount = 8;

enum class ObjectKind { Text, Line, Rect, Image, Barcode };

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Auto: EAN-13 or EAN-8 when the data is such a code with its check digit, Code 128
// otherwise; what labels of goods use, since a shop's codes are of both kinds.
enum class BarcodeType { Code128, Ean13, QrCode, Auto };

enum BorderSide { NoBorder = 0, BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8, BorderAll = 15 };

// One positioned object. Which members mean something depends on kind; the others keep
// their defaults so that a template compares equal after a round trip.
struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    // Position relative to the top-left corner of its band. A line runs from the top-left
    // corner to (x + w, y + h); w or h is 0 for straight lines, h may be negative.
    QRectF rect;

    // Text: literal text with expressions in brackets, "合计：[Sum(从表.金额)]". Barcode: the
    // data, also with expressions.
    QString text;
    QString fontFamily;          // empty: the report font
    double fontSize = 10;        // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Middle;
    bool wordWrap = false;
    int borders = NoBorder;      // BorderSide flags
    // Applied to the value of every expression in the text: "0.00", "#,##0.00", "0.",
    // "yyyy-MM-dd", or the name of a program format ("MoneySet", "PriceSet", "CountSet").
    QString format;
    QColor color = Qt::black;    // text, line and frame colour
    QColor fill;                 // background; invalid = none

    double lineWidth = 0.2;      // lines, frames and borders, mm

    // Image: PNG bytes held in the template so that a template is one file.
    QByteArray imageData;
    bool keepAspect = true;

    // Barcode
    BarcodeType barcodeType = BarcodeType::Code128;
    bool showText = true;

    // Where the object was read from (template line), for error messages; not saved.
    int sourceLine = 0;

    bool operator==(const ReportObject& o) const;
};

struct ReportBand {
    BandType type = BandType::Detail;
    double height = 6;
    // Padding band: how many rows the detail and padding rows fill together.
    QString rows = QStringLiteral("[SumRow]");
    // Detail band: rows printed side by side (labels on a sheet), each in a column of
    // (printable width − gaps) / columns; the objects sit in the first column.
    int columns = 1;
    double columnGap = 0; // mm
    QList<ReportObject> objects;
    int sourceLine = 0;

    bool operator==(const ReportBand& o) const
    {
        return type == o.type && height == o.height && rows == o.rows && columns == o.columns && columnGap == o.columnGap
            && objects == o.objects;
    }
};

// The paper as it goes through the printer, portrait dimensions unless landscape.
struct PageSetup {
    QString paper = QStringLiteral("A4"); // a name of paperSizes() or "自定义"
    double width = 210;
    double height = 297;
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;

    // Sheet size as printed (width and height swapped for landscape).
    QSizeF pageSize() const { return landscape ? QSizeF(height, width) : QSizeF(width, height); }
    // The printable area inside the margins, in page coordinates.
    QRectF contentRect() const;

    bool operator==(const PageSetup&) const = default;
};

struct PaperSize {
    QString name;
    double width;
    double height;
};
// The papers offered by the page setup: A4, A5, B5, the continuous forms 241×93 and
// 241×140 (一等分/二等分 of 241×279), 241×279 itself, and Letter.
const QList<PaperSize>& paperSizes();
inline const QString kCustomPaper = QStringLiteral("自定义");

struct ReportTemplate {
    static constexpr int kFormatVersion = 1;

    QString name;         // shown in the designer and as the PDF title
    QString fontFamily = QStringLiteral("Noto Sans CJK SC");
    PageSetup page;
    QList<ReportBand> bands; // kept in BandType order, at most one of each type

    ReportBand* band(BandType t);
    const ReportBand* band(BandType t) const;
    // Adds a band of the type in its place (or returns the existing one). The reference
    // holds until the next band is added.
    ReportBand& addBand(BandType t, double height);
    void removeBand(BandType t);

    bool operator==(const ReportTemplate& o) const
    {
        return name == o.name && fontFamily == o.fontFamily && page == o.page && bands == o.bands;
    }
};

// Chinese name of a band type as the designer shows it ("明细", "页眉", ...).
QString bandTitle(BandType t);
// Name in the template file ("detail", "pageHeader", ...).
QString bandKey(BandType t);

} // namespace kv::reports
