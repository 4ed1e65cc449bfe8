#pragma once
#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QStringView>

namespace kv::reports {

struct PageContent;
struct ReportTemplate;

// Qt names each glyph of a font it embeds in a PDF (the ToUnicode map, what copying and
// searching read) after the lowest code point the font maps to that glyph. Where a font
// draws several characters with one glyph, that name is often a character the report
// never drew: Noto Sans CJK SC draws 户 with the glyph of the radical ⼾, 胶 with that of
// 㬵, 入 with that of ⼊ and ～ with that of 〜, so a PDF showing 客户 said 客⼾. This
// gathers what a report drew, per font, and which names to put right.
class PdfTextNames {
public:
    void add(const QFont& font, QStringView text);
    void addPage(const PageContent& page, const ReportTemplate& tpl);

    // The name Qt gives a glyph → the character drawn with it, for every glyph whose name
    // the report did not draw and that only one drawn character shares.
    QHash<char16_t, char16_t> renames() const;

private:
    struct Drawn {
        QFont font;
        QSet<char16_t> chars;
    };
    QHash<QString, Drawn> m_fonts; // by family, weight and style
};

// Rewrites the destinations of the PDF's ToUnicode maps by renames, in place: the length
// stays, so the file's offsets do. A run of glyphs named by one range of consecutive
// codes cannot change within the same length and is left as it is.
void fixPdfToUnicode(QByteArray& pdf, const QHash<char16_t, char16_t>& renames);

} // namespace kv::reports
