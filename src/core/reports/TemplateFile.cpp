/*
 * Reads and writes report templates as XML. parseTemplate runs a Reader over the bytes, which
 * accepts one <report> root with at most one <page> and any <band> elements holding objects. The
 * Reader rejects every unrecognised element, attribute or value and throws ReportError naming the
 * source and line. checkSyntax then parses every expression. serializeTemplate writes the same
 * format back, omitting values equal to defaults, and saveTemplate keeps a .bak copy of the old
 * file before replacing it.
 */
#include "reports/TemplateFile.h"

#include "reports/ReportError.h"
#include "reports/TextTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace kv::reports {

namespace {

// The root name serves both for the check in Reader::read and for writing.
const QString kRoot = QStringLiteral("report");

struct EnumName {
    int value;
    const char* name;
};

// Each table pairs an enum value with its spelling in the file; enumValue reads through them and
// nameOf writes through them, so a new enum value needs a row here for both directions.
const EnumName kBandNames[] = {
    {int(BandType::Title), "title"}, {int(BandType::PageHeader), "pageHeader"},
    {int(BandType::Master), "master"}, {int(BandType::ColumnHeader), "columnHeader"},
    {int(BandType::Detail), "detail"}, {int(BandType::Padding), "padding"},
    {int(BandType::Summary), "summary"}, {int(BandType::PageFooter), "pageFooter"}};
const EnumName kHAlignNames[] = {{int(HAlign::Left), "left"}, {int(HAlign::Center), "center"}, {int(HAlign::Right), "right"}};
const EnumName kVAlignNames[] = {{int(VAlign::Top), "top"}, {int(VAlign::Middle), "middle"}, {int(VAlign::Bottom), "bottom"}};
const EnumName kBarcodeNames[] = {{int(BarcodeType::Code128), "code128"}, {int(BarcodeType::Ean13), "ean13"}, {int(BarcodeType::QrCode), "qrcode"}, {int(BarcodeType::Auto), "auto"}};
// Border names are bit flags, and their order here is the order in which sides are written, e.g.
// "left bottom".
const EnumName kBorderNames[] = {{BorderLeft, "left"}, {BorderTop, "top"}, {BorderRight, "right"}, {BorderBottom, "bottom"}};

template <size_t N>
QString nameOf(const EnumName (&names)[N], int value)
{
    for (const EnumName& e : names)
        if (e.value == value) return QString::fromLatin1(e.name);
    // An empty string for a value with no row.
    return {};
}

template <size_t N>
QString namesList(const EnumName (&names)[N])
{
    QStringList l;
    for (const EnumName& e : names) l << QString::fromLatin1(e.name);
    // Lists the spellings joined with 、 for use in error messages.
    return l.join(QStringLiteral("、"));
}

const QMap<QString, ObjectKind>& objectElements()
{
    // Built once, on first use.
    static const QMap<QString, ObjectKind> m = {
        {QStringLiteral("text"), ObjectKind::Text}, {QStringLiteral("line"), ObjectKind::Line},
        {QStringLiteral("rect"), ObjectKind::Rect}, {QStringLiteral("image"), ObjectKind::Image},
        {QStringLiteral("barcode"), ObjectKind::Barcode}};
    return m;
}

QString elementOf(ObjectKind k)
{
    // Reverse lookup by value; a kind missing from the map gives an empty element name.
    return objectElements().key(k);
}

// Reads one template; every complaint goes through fail() so that it carries the place.
class Reader {
public:
    // Blankness is decided on the raw bytes before any XML is read, so an empty or whitespace-only
    // file gets its own message rather than a parser error.
    Reader(const QByteArray& xml, const QString& source) : m_xml(xml), m_source(source), m_empty(xml.trimmed().isEmpty()) {}

    ReportTemplate read()
    {
        ReportTemplate tpl;
        // Any bands a default ReportTemplate starts with are dropped, so the result holds only the
        // file's bands and readBand's duplicate check sees only those.
        tpl.bands.clear();
        if (m_empty) fail(QStringLiteral("文件中没有报表内容"));
        if (!nextElement()) fail(QStringLiteral("文件中没有报表内容"));
        if (m_xml.name() != kRoot)
            fail(QStringLiteral("不是报表模版（根元素应为 <report>，实际为 <%1>）").arg(m_xml.name()));
        readReportAttributes(tpl);
        // <page> is optional; without it the default page setup stays.
        bool sawPage = false;
        while (nextChild()) {
            const QString el = m_xml.name().toString();
            if (el == QLatin1String("page")) {
                if (sawPage) fail(QStringLiteral("<page> 重复出现"));
                sawPage = true;
                readPage(tpl.page);
                // <page> must be empty: skipToEnd consumes its end tag or fails on a child.
                skipToEnd();
            } else if (el == QLatin1String("band")) {
                readBand(tpl);
            } else {
                fail(QStringLiteral("不认识的元素 <%1>，<report> 中只能有 <page> 和 <band>").arg(el));
            }
        }
        // nextChild returns false both at </report> and on a parse error, so the error state is
        // checked here.
        if (m_xml.hasError()) failXml();
        return tpl;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        // The line is the reader's current position, which is the element being checked.
        throw ReportError(QStringLiteral("报表模版“%1”第 %2 行：%3。").arg(m_source).arg(m_xml.lineNumber()).arg(what));
    }
    [[noreturn]] void failXml() const
    {
        // Qt's message ends with a period, which is chopped so it does not stand next to the 。
        // added here.
        throw ReportError(QStringLiteral("报表模版“%1”第 %2 行第 %3 列格式错误：%4。")
                              .arg(m_source).arg(m_xml.lineNumber()).arg(m_xml.columnNumber()).arg(m_xml.errorString().chopped(m_xml.errorString().endsWith(QLatin1Char('.')) ? 1 : 0)));
    }

    // Moves to the next start element at any depth (only used for the root).
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            // The XML declaration, comments and similar tokens are skipped until the first
            // element.
            if (m_xml.isStartElement()) return true;
        }
        if (m_xml.hasError()) failXml();
        return false;
    }

    // Moves to the next child element of the current element; false at its end. Text
    // between elements must be blank.
    bool nextChild()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) return true;
            // An end element here closes the current parent, so the caller's loop stops at its
            // closing tag.
            if (m_xml.isEndElement()) return false;
            // Whitespace between elements is allowed; any other text fails, quoting at most its
            // first 20 characters.
            if (m_xml.isCharacters() && !m_xml.isWhitespace())
                fail(QStringLiteral("多余的文字“%1”").arg(m_xml.text().toString().trimmed().left(20)));
        }
        if (m_xml.hasError()) failXml();
        return false;
    }

    void skipToEnd()
    {
        // Relies on m_currentElement, which checkAttributes sets for this element, so
        // checkAttributes must run first.
        if (nextChild()) fail(QStringLiteral("<%1> 中不能有子元素 <%2>").arg(m_currentElement, m_xml.name().toString()));
    }

    // Text content of a leaf element (text, barcode, image).
    QString readContent()
    {
        QString s;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            // Character pieces are concatenated as they are, whitespace included.
            if (m_xml.isCharacters()) s += m_xml.text();
            else if (m_xml.isEndElement()) return s;
            else if (m_xml.isStartElement())
                fail(QStringLiteral("<%1> 中不能有子元素 <%2>").arg(m_currentElement, m_xml.name().toString()));
        }
        if (m_xml.hasError()) failXml();
        return s;
    }

    void checkAttributes(const QStringList& allowed)
    {
        // Remembers the element for later messages from skipToEnd and readContent.
        m_currentElement = m_xml.name().toString();
        for (const QXmlStreamAttribute& a : m_xml.attributes())
            if (!allowed.contains(a.name().toString()))
                fail(QStringLiteral("<%1> 不认识的属性“%2”（可用：%3）")
                         .arg(m_currentElement, a.name().toString(), allowed.join(QStringLiteral("、"))));
    }

    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    QString str(const char* name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }

    static constexpr double kMaxMillimetres = 10000;

    // A missing attribute gives def without checks. A present one must be a finite number, above
    // zero when mustBePositive is set, and within ±10000 whatever it measures.
    double number(const char* name, double def, bool mustBePositive = false)
    {
        if (!has(name)) return def;
        bool ok = false;
        const double v = str(name).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) fail(QStringLiteral("属性 %1 的值“%2”不是数字").arg(QLatin1String(name), str(name)));
        if (mustBePositive && v <= 0) fail(QStringLiteral("属性 %1 必须大于 0").arg(QLatin1String(name)));
        // Every length is in millimetres: ten metres is beyond any paper, and far larger
        // values would overflow the painter's integer coordinates.
        if (std::fabs(v) > kMaxMillimetres) fail(QStringLiteral("属性 %1 的值 %2 太大").arg(QLatin1String(name), str(name)));
        return v;
    }

    bool boolean(const char* name, bool def)
    {
        if (!has(name)) return def;
        const QString v = str(name).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1")) return true;
        if (v == QLatin1String("false") || v == QLatin1String("0")) return false;
        // Case is ignored after trimming, so "TRUE" and " 1 " are true; anything else fails, and
        // fail() never returns.
        fail(QStringLiteral("属性 %1 的值“%2”无效，可用：true、false").arg(QLatin1String(name), str(name)));
    }

    template <size_t N>
    int enumValue(const char* name, const EnumName (&names)[N], int def)
    {
        if (!has(name)) return def;
        const QString v = str(name).trimmed();
        // Names must match exactly after trimming, and case counts: "Left" fails.
        for (const EnumName& e : names)
            if (v == QLatin1String(e.name)) return e.value;
        fail(QStringLiteral("属性 %1 的值“%2”无效，可用：%3").arg(QLatin1String(name), v, namesList(names)));
    }

    QColor color(const char* name, QColor def)
    {
        if (!has(name)) return def;
        // QColor::fromString also accepts named colours, although the message shows only a hex
        // example.
        const QColor c = QColor::fromString(str(name).trimmed());
        if (!c.isValid()) fail(QStringLiteral("属性 %1 的值“%2”不是颜色（如 #000000）").arg(QLatin1String(name), str(name)));
        return c;
    }

    void readReportAttributes(ReportTemplate& tpl)
    {
        checkAttributes({QStringLiteral("version"), QStringLiteral("name"), QStringLiteral("font")});
        if (!has("version")) fail(QStringLiteral("<report> 缺少版本号 version"));
        bool ok = false;
        // version must be a plain integer, so "1.0" fails.
        const int version = str("version").toInt(&ok);
        if (!ok || version < 1) fail(QStringLiteral("版本号“%1”无效").arg(str("version")));
        if (version > ReportTemplate::kFormatVersion)
            fail(QStringLiteral("模版版本 %1 高于本程序支持的版本 %2，请升级程序").arg(version).arg(ReportTemplate::kFormatVersion));
        // A missing name gives an empty string, while a missing font keeps the template default.
        tpl.name = str("name");
        if (has("font")) tpl.fontFamily = str("font");
    }

    void readPage(PageSetup& p)
    {
        checkAttributes({QStringLiteral("paper"), QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("orientation"),
                         QStringLiteral("margin-left"), QStringLiteral("margin-top"), QStringLiteral("margin-right"),
                         QStringLiteral("margin-bottom")});
        // Without a paper attribute the page is custom and keeps its current size unless width and
        // height are given.
        p.paper = has("paper") ? str("paper") : kCustomPaper;
        // A named paper gives its size unless the file says otherwise.
        for (const PaperSize& s : paperSizes())
            if (s.name == p.paper) { p.width = s.width; p.height = s.height; }
        // Width and height from the file override the named paper's size and must be above zero.
        p.width = number("width", p.width, true);
        p.height = number("height", p.height, true);
        const QString o = str("orientation").trimmed();
        if (!o.isEmpty() && o != QLatin1String("portrait") && o != QLatin1String("landscape"))
            fail(QStringLiteral("属性 orientation 的值“%1”无效，可用：portrait、landscape").arg(o));
        // Anything other than "landscape", including an absent attribute, means portrait.
        p.landscape = o == QLatin1String("landscape");
        p.marginLeft = number("margin-left", 0);
        p.marginTop = number("margin-top", 0);
        p.marginRight = number("margin-right", 0);
        p.marginBottom = number("margin-bottom", 0);
        const QRectF c = p.contentRect();
        // Margins may parse as negative, so they are checked here together with the printable area
        // left inside them.
        if (p.marginLeft < 0 || p.marginTop < 0 || p.marginRight < 0 || p.marginBottom < 0 || c.width() <= 0 || c.height() <= 0)
            fail(QStringLiteral("页边距不合理：纸张内没有可打印的区域"));
    }

    void readBand(ReportTemplate& tpl)
    {
        checkAttributes({QStringLiteral("type"), QStringLiteral("height"), QStringLiteral("rows"), QStringLiteral("columns"),
                         QStringLiteral("column-gap")});
        if (!has("type")) fail(QStringLiteral("<band> 缺少带区类型 type"));
        // The default 0 is never used, because a missing type has already failed.
        const auto type = BandType(enumValue("type", kBandNames, 0));
        // Each band type may appear once; a second one fails with its key and title.
        if (tpl.band(type)) fail(QStringLiteral("带区 %1（%2）重复出现").arg(bandKey(type), bandTitle(type)));
        ReportBand& b = tpl.addBand(type, 0);
        // The band's line is kept so checkSyntax can point at its rows expression.
        b.sourceLine = int(m_xml.lineNumber());
        b.height = number("height", 0);
        // number() already caps the size; this check adds that height cannot be negative.
        if (b.height < 0 || b.height > 10000) fail(QStringLiteral("带区高度 %1 不合理").arg(str("height")));
        if (has("rows")) {
            if (type != BandType::Padding) fail(QStringLiteral("只有补空行带区（padding）可以有属性 rows"));
            b.rows = str("rows");
        }
        if (has("columns") || has("column-gap")) {
            if (type != BandType::Detail) fail(QStringLiteral("只有明细带区（detail）可以分栏（columns、column-gap）"));
            // columns is read as a number so that "2.5" can be caught: it must be a whole number
            // from 1 to 50.
            const double columns = number("columns", 1);
            // A sheet holds a few dozen labels across at most.
            if (columns < 1 || columns > 50 || columns != std::floor(columns)) fail(QStringLiteral("每行个数 columns 应为 1 到 50 的整数"));
            b.columns = int(columns);
            b.columnGap = number("column-gap", 0);
            if (b.columnGap < 0) fail(QStringLiteral("列间距 column-gap 不能小于 0"));
        }
        while (nextChild()) b.objects << readObject();
    }

    ReportObject readObject()
    {
        const QString el = m_xml.name().toString();
        if (!objectElements().contains(el))
            fail(QStringLiteral("不认识的元素 <%1>，带区中可以有 <text>、<line>、<rect>、<image>、<barcode>").arg(el));
        ReportObject o;
        o.kind = objectElements().value(el);
        // Kept so that an expression error found by checkSyntax points at this object.
        o.sourceLine = int(m_xml.lineNumber());
        // Every kind accepts position and size, each case adds its own attributes, and
        // checkAttributes then rejects all others.
        QStringList allowed = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w"), QStringLiteral("h")};
        switch (o.kind) {
        case ObjectKind::Text:
            allowed << QStringLiteral("font") << QStringLiteral("size") << QStringLiteral("bold") << QStringLiteral("italic")
                    << QStringLiteral("underline") << QStringLiteral("align") << QStringLiteral("valign")
                    << QStringLiteral("wrap") << QStringLiteral("borders") << QStringLiteral("line-width")
                    << QStringLiteral("format") << QStringLiteral("color") << QStringLiteral("fill");
            break;
        case ObjectKind::Line: allowed << QStringLiteral("line-width") << QStringLiteral("color"); break;
        case ObjectKind::Rect: allowed << QStringLiteral("line-width") << QStringLiteral("color") << QStringLiteral("fill"); break;
        case ObjectKind::Image: allowed << QStringLiteral("keep-aspect"); break;
        case ObjectKind::Barcode:
            allowed << QStringLiteral("type") << QStringLiteral("show-text") << QStringLiteral("color") << QStringLiteral("size");
            break;
        }
        checkAttributes(allowed);
        // Missing coordinates are 0; lines may keep a negative w or h so they can run up or left.
        o.rect = QRectF(number("x", 0), number("y", 0), number("w", 0), number("h", 0));
        if (o.kind != ObjectKind::Line && (o.rect.width() < 0 || o.rect.height() < 0))
            fail(QStringLiteral("<%1> 的宽度和高度不能为负数").arg(el));
        // Reading every property for every kind does no harm: attributes not allowed for the kind
        // were rejected above, so they are absent and take their defaults.
        o.fontFamily = str("font");
        // size must be above 0 and, checked next, at most 500.
        o.fontSize = number("size", o.fontSize, true);
        if (o.fontSize > 500) fail(QStringLiteral("属性 size 的值 %1 太大").arg(str("size")));
        o.bold = boolean("bold", false);
        o.italic = boolean("italic", false);
        o.underline = boolean("underline", false);
        o.hAlign = HAlign(enumValue("align", kHAlignNames, int(HAlign::Left)));
        o.vAlign = VAlign(enumValue("valign", kVAlignNames, int(VAlign::Middle)));
        o.wordWrap = boolean("wrap", false);
        o.borders = readBorders();
        o.lineWidth = number("line-width", o.lineWidth);
        if (o.lineWidth < 0) fail(QStringLiteral("线宽不能为负数"));
        o.format = str("format");
        o.color = color("color", o.color);
        // An invalid QColor as the default means no fill.
        o.fill = color("fill", QColor());
        o.keepAspect = boolean("keep-aspect", true);
        o.barcodeType = BarcodeType(enumValue("type", kBarcodeNames, int(BarcodeType::Code128)));
        o.showText = boolean("show-text", true);

        const QString content = readContent();
        if (o.kind == ObjectKind::Image) {
            // Blank content leaves the image without data; only non-blank content that decodes to
            // nothing is an error.
            o.imageData = QByteArray::fromBase64(content.trimmed().toLatin1());
            if (!content.trimmed().isEmpty() && o.imageData.isEmpty()) fail(QStringLiteral("图片数据不是 Base64"));
        } else if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode) {
            o.text = content;
        } else if (!content.trimmed().isEmpty()) {
            // Lines and rectangles may contain whitespace only.
            fail(QStringLiteral("<%1> 中不能有文字").arg(el));
        }
        return o;
    }

    int readBorders()
    {
        if (!has("borders")) return NoBorder;
        const QString v = str("borders").trimmed();
        // "all" and "none" stand alone. Otherwise space-separated side names are OR-ed together,
        // so "left top" sets both and a repeated name changes nothing.
        if (v == QLatin1String("all")) return BorderAll;
        if (v == QLatin1String("none")) return NoBorder;
        int flags = 0;
        for (const QString& w : v.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            int f = -1;
            for (const EnumName& e : kBorderNames)
                if (w == QLatin1String(e.name)) f = e.value;
            // Any word that matches no side fails, with the whole value in the message.
            if (f < 0) fail(QStringLiteral("属性 borders 的值“%1”无效，可用：all、none 或 left top right bottom 的组合").arg(v));
            flags |= f;
        }
        return flags;
    }

    QXmlStreamReader m_xml;
    QString m_source;
    QString m_currentElement;
    bool m_empty;
};

// Every expression must at least parse, so a broken bracket is reported when the
// template is opened, with its line.
void checkSyntax(const ReportTemplate& tpl, const QString& source)
{
    for (const ReportBand& b : tpl.bands) {
        // A parse error is rethrown with the template's source and the stored line of the band or
        // object added to the parser's message.
        auto check = [&](const QString& text, int line) {
            try {
                TextTemplate::parse(text);
            } catch (const ReportError& e) {
                throw ReportError(QStringLiteral("报表模版“%1”第 %2 行：%3").arg(source).arg(line).arg(e.message()));
            }
        };
        // Only padding rows and the text of Text and Barcode objects hold expressions.
        if (b.type == BandType::Padding) check(b.rows, b.sourceLine);
        for (const ReportObject& o : b.objects)
            if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode) check(o.text, o.sourceLine);
    }
}

} // namespace

QString mmText(double v)
{
    // Fixes two decimals, then trims them: 12.50 gives "12.5" and 3.00 gives "3".
    QString s = QString::number(v, 'f', 2);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    // A tiny negative such as -0.001 prints as "-0.00", trims to "-0" and is written as "0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

ReportTemplate parseTemplate(const QByteArray& xml, const QString& sourceName)
{
    ReportTemplate tpl = Reader(xml, sourceName).read();
    // Syntax is checked only after the whole file has been read, so structural errors are reported
    // first.
    checkSyntax(tpl, sourceName);
    return tpl;
}

ReportTemplate loadTemplate(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("无法打开报表模版“%1”：%2").arg(path, f.errorString()));
    // Messages name the file without its directory.
    return parseTemplate(f.readAll(), QFileInfo(path).fileName());
}

QByteArray serializeTemplate(const ReportTemplate& tpl)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(kRoot);
    // Always written with the current format version, whatever version was read.
    w.writeAttribute(QStringLiteral("version"), QString::number(ReportTemplate::kFormatVersion));
    w.writeAttribute(QStringLiteral("name"), tpl.name);
    // The font attribute appears only when it differs from the default template's font, which the
    // reader keeps when the attribute is missing.
    if (tpl.fontFamily != ReportTemplate().fontFamily) w.writeAttribute(QStringLiteral("font"), tpl.fontFamily);

    const PageSetup& p = tpl.page;
    // The page element is always written with every attribute, even when they are at their
    // defaults.
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("paper"), p.paper);
    w.writeAttribute(QStringLiteral("width"), mmText(p.width));
    w.writeAttribute(QStringLiteral("height"), mmText(p.height));
    w.writeAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("margin-left"), mmText(p.marginLeft));
    w.writeAttribute(QStringLiteral("margin-top"), mmText(p.marginTop));
    w.writeAttribute(QStringLiteral("margin-right"), mmText(p.marginRight));
    w.writeAttribute(QStringLiteral("margin-bottom"), mmText(p.marginBottom));

    const ReportObject def;
    for (const ReportBand& b : tpl.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), bandKey(b.type));
        w.writeAttribute(QStringLiteral("height"), mmText(b.height));
        if (b.type == BandType::Padding) w.writeAttribute(QStringLiteral("rows"), b.rows);
        // columns and column-gap are written together whenever either one is not at its default;
        // the reader accepts them only on a detail band.
        if (b.columns != 1 || b.columnGap != 0) {
            w.writeAttribute(QStringLiteral("columns"), QString::number(b.columns));
            w.writeAttribute(QStringLiteral("column-gap"), mmText(b.columnGap));
        }
        for (const ReportObject& o : b.objects) {
            // Text and barcode objects always get a start and an end tag, so empty text survives
            // the round trip; an image without data becomes an empty element.
            const bool hasContent = o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode
                || (o.kind == ObjectKind::Image && !o.imageData.isEmpty());
            if (hasContent) w.writeStartElement(elementOf(o.kind));
            else w.writeEmptyElement(elementOf(o.kind));
            w.writeAttribute(QStringLiteral("x"), mmText(o.rect.x()));
            w.writeAttribute(QStringLiteral("y"), mmText(o.rect.y()));
            w.writeAttribute(QStringLiteral("w"), mmText(o.rect.width()));
            w.writeAttribute(QStringLiteral("h"), mmText(o.rect.height()));
            auto attr = [&](const char* name, const QString& v) { w.writeAttribute(QLatin1String(name), v); };
            // A flag is written only when it differs from d, which must equal the default the
            // reader uses for a missing attribute.
            auto flag = [&](const char* name, bool v, bool d) { if (v != d) attr(name, v ? QStringLiteral("true") : QStringLiteral("false")); };
            auto colorAttr = [&](const char* name, const QColor& c, const QColor& d) {
                // Invalid colours are never written; opaque ones are written as #RRGGBB and the
                // others as #AARRGGBB.
                if (c != d && c.isValid()) attr(name, c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
            };
            // Every attribute left out here is read back with readObject's default, so
            // ReportObject's defaults and the reader's defaults must agree for a template to
            // survive a save and a load.
            switch (o.kind) {
            case ObjectKind::Text:
                if (!o.fontFamily.isEmpty()) attr("font", o.fontFamily);
                if (o.fontSize != def.fontSize) attr("size", mmText(o.fontSize));
                flag("bold", o.bold, false);
                flag("italic", o.italic, false);
                flag("underline", o.underline, false);
                if (o.hAlign != def.hAlign) attr("align", nameOf(kHAlignNames, int(o.hAlign)));
                if (o.vAlign != def.vAlign) attr("valign", nameOf(kVAlignNames, int(o.vAlign)));
                flag("wrap", o.wordWrap, false);
                // The sides are written in kBorderNames order.
                if (o.borders == BorderAll) attr("borders", QStringLiteral("all"));
                else if (o.borders != NoBorder) {
                    QStringList sides;
                    for (const EnumName& e : kBorderNames)
                        if (o.borders & e.value) sides << QLatin1String(e.name);
                    attr("borders", sides.join(QLatin1Char(' ')));
                }
                if (o.lineWidth != def.lineWidth) attr("line-width", mmText(o.lineWidth));
                if (!o.format.isEmpty()) attr("format", o.format);
                colorAttr("color", o.color, def.color);
                colorAttr("fill", o.fill, QColor());
                break;
            case ObjectKind::Line:
            case ObjectKind::Rect:
                if (o.lineWidth != def.lineWidth) attr("line-width", mmText(o.lineWidth));
                colorAttr("color", o.color, def.color);
                if (o.kind == ObjectKind::Rect) colorAttr("fill", o.fill, QColor());
                break;
            case ObjectKind::Image:
                flag("keep-aspect", o.keepAspect, true);
                break;
            case ObjectKind::Barcode:
                // The barcode type is always written, even at its default.
                attr("type", nameOf(kBarcodeNames, int(o.barcodeType)));
                flag("show-text", o.showText, true);
                if (o.fontSize != def.fontSize) attr("size", mmText(o.fontSize));
                colorAttr("color", o.color, def.color);
                break;
            }
            // Image data is written as Base64 text, the form readObject decodes.
            if (o.kind == ObjectKind::Image && !o.imageData.isEmpty()) w.writeCharacters(QString::fromLatin1(o.imageData.toBase64()));
            else if (hasContent) w.writeCharacters(o.text);
            if (hasContent) w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

void saveTemplate(const ReportTemplate& tpl, const QString& path)
{
    // The bytes are built first; nothing on disk is touched before they exist.
    const QByteArray bytes = serializeTemplate(tpl);
    if (QFile::exists(path)) {
        const QString backup = path + QStringLiteral(".bak");
        // QFile::copy does not overwrite an existing file, so the old backup is removed first.
        QFile::remove(backup);
        // If the backup cannot be made, the save stops and leaves the original file unchanged.
        if (!QFile::copy(path, backup))
            throw ReportError(QStringLiteral("无法备份报表模版“%1”到“%2”。").arg(path, backup));
    }
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous template in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ReportError(QStringLiteral("无法保存报表模版“%1”：%2").arg(path, f.errorString()));
}

} // namespace kv::reports
