/*
 * Gathers, per font, the characters a report drew, works out which ToUnicode names Qt gives their
 * glyphs, and patches those names in the finished PDF bytes. add and addPage fill m_fonts, keyed
 * by family, weight and style. renames asks each font for the glyph of every BMP code point, so it
 * finds the lowest code point naming each drawn glyph. fixPdfToUnicode then walks the cmaps and
 * swaps destination codes in place. All pages must be added before renames is called.
 */
#include "reports/PdfTextNames.h"

#include "reports/ReportEngine.h"
#include "reports/ReportPainter.h"

#include <QRawFont>
#include <algorithm>
#include <vector>

namespace kv::reports {

namespace {

// Surrogate halves are no characters on their own, and one char16_t cannot name a pair, so they
// are never recorded or looked up.
bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Every code point Qt considers when it names a glyph, in the order it tries them.
const std::vector<char16_t>& bmpCodes()
{
    // Built once in ascending order, which glyphOf's binary search relies on; code point 0 is left
    // out.
    static const std::vector<char16_t> codes = [] {
        std::vector<char16_t> v;
        v.reserve(0xFFFF);
        for (char32_t c = 1; c <= 0xFFFF; ++c)
            if (!isSurrogate(char16_t(c))) v.push_back(char16_t(c));
        return v;
    }();
    return codes;
}

} // namespace

void PdfTextNames::add(const QFont& font, QStringView text)
{
    if (text.isEmpty()) return;
    const QString key = QStringLiteral("%1|%2|%3").arg(font.family()).arg(font.weight()).arg(int(font.style()));
    Drawn& d = m_fonts[key];
    // The first font seen under a key is kept; a later font with the same family, weight and style
    // only adds characters.
    if (d.chars.isEmpty()) d.font = font;
    for (const QChar c : text)
        if (!isSurrogate(c.unicode()) && c.unicode() >= 0x20) d.chars.insert(c.unicode());
}

void PdfTextNames::addPage(const PageContent& page, const ReportTemplate& tpl)
{
    for (const PageItem& item : page.items) {
        const ReportObject& o = *item.object;
        if (o.kind == ObjectKind::Text) {
            // The size does not matter here: the key ignores it, and renames sets its own pixel
            // size.
            add(reportFont(o, tpl.fontFamily, 1, nullptr), item.text);
        } else if (o.kind == ObjectKind::Barcode) {
            ReportObject t = o;
            t.bold = false; // the human-readable line under the bars
            add(reportFont(t, tpl.fontFamily, 1, nullptr), item.text);
        }
    }
}

QHash<char16_t, char16_t> PdfTextNames::renames() const
{
    QSet<char16_t> drawn;
    for (const Drawn& d : m_fonts) drawn.unite(d.chars);

    QHash<char16_t, QSet<char16_t>> candidates;
    const std::vector<char16_t>& codes = bmpCodes();
    for (const Drawn& d : m_fonts) {
        QFont f = d.font;
        f.setPixelSize(32);
        const QRawFont raw = QRawFont::fromFont(f);
        if (!raw.isValid()) continue;
        std::vector<quint32> glyphs(codes.size());
        int n = int(codes.size());
        // A font whose glyphs cannot be looked up is skipped and gets no renames.
        if (!raw.glyphIndexesForChars(reinterpret_cast<const QChar*>(codes.data()), n, glyphs.data(), &n)) continue;

        // Every drawn character is in codes, because add drops surrogates and codes below 0x20, so
        // the search always lands on it.
        const auto glyphOf = [&](char16_t c) { return glyphs[std::lower_bound(codes.begin(), codes.end(), c) - codes.begin()]; };
        QSet<quint32> wanted;
        for (const char16_t c : d.chars)
            if (const quint32 g = glyphOf(c)) wanted.insert(g);
        QHash<quint32, char16_t> named; // glyph → the lowest code point that maps to it
        // Codes ascend, so the first code found for a glyph is the lowest; the scan stops once
        // every wanted glyph has a name.
        for (size_t i = 0; i < codes.size() && named.size() < wanted.size(); ++i)
            if (wanted.contains(glyphs[i]) && !named.contains(glyphs[i])) named.insert(glyphs[i], codes[i]);
        for (const char16_t c : d.chars) {
            const char16_t name = named.value(glyphOf(c));
            if (name && name != c) candidates[name].insert(c);
        }
    }

    QHash<char16_t, char16_t> result;
    for (auto it = candidates.cbegin(); it != candidates.cend(); ++it)
        if (!drawn.contains(it.key()) && it.value().size() == 1) result.insert(it.key(), *it.value().cbegin());
    return result;
}

namespace {

int hexValue(const QByteArray& s)
{
    bool ok = false;
    const int v = s.toInt(&ok, 16);
    // A token that is not hex gives -1, which is never renamed.
    return ok ? v : -1;
}

// Rewrites the destination codes of one bfchar/bfrange section; sourceTokens is how
// many codes at the start of each line are glyph codes (1 for bfchar, 2 for bfrange).
void fixSection(QByteArray& pdf, qsizetype begin, qsizetype end, int sourceTokens, const QHash<char16_t, char16_t>& renames)
{
    qsizetype lineStart = begin;
    while (lineStart < end) {
        qsizetype lineEnd = pdf.indexOf('\n', lineStart);
        if (lineEnd < 0 || lineEnd > end) lineEnd = end;
        // "<lo> <hi> <dst>" with lo < hi maps a run to consecutive codes: leave those alone.
        const QByteArray line = pdf.mid(lineStart, lineEnd - lineStart);
        const QList<QByteArray> words = line.simplified().split(' ');
        // A bfrange line whose destination is an array lists one code per glyph, so it is handled
        // like bfchar. Lines whose low and high codes are equal also pass.
        if (sourceTokens == 2 && !line.contains('[') && words.size() >= 2 && words[0] != words[1]) {
            lineStart = lineEnd + 1;
            continue;
        }
        int token = 0;
        for (qsizetype i = lineStart; i < lineEnd; ++i) {
            if (pdf[i] != '<') continue;
            const qsizetype close = pdf.indexOf('>', i);
            if (close < 0 || close > lineEnd) break;
            // Only destinations of exactly four hex digits, one UTF-16 unit, are touched. With
            // renames mapping 0x00AB to 0x00CD, a bfchar line "<0012> <00AB>" becomes "<0012>
            // <00CD>".
            if (token++ >= sourceTokens && close - i - 1 == 4) {
                const int code = hexValue(pdf.mid(i + 1, 4));
                const char16_t to = code > 0 ? renames.value(char16_t(code)) : 0;
                // Padded to four uppercase digits, so the file keeps its length and its offsets.
                if (to) pdf.replace(i + 1, 4, QByteArray::number(to, 16).toUpper().rightJustified(4, '0'));
            }
            i = close;
        }
        lineStart = lineEnd + 1;
    }
}

} // namespace

void fixPdfToUnicode(QByteArray& pdf, const QHash<char16_t, char16_t>& renames)
{
    if (renames.isEmpty()) return;
    qsizetype pos = 0;
    while ((pos = pdf.indexOf("begincmap", pos)) >= 0) {
        const qsizetype cmapEnd = pdf.indexOf("endcmap", pos);
        if (cmapEnd < 0) return;
        // Both kinds of section are searched, but only within the current cmap.
        for (const auto& [beginTag, endTag, sources] : {std::tuple{"beginbfchar", "endbfchar", 1}, std::tuple{"beginbfrange", "endbfrange", 2}}) {
            qsizetype s = pos;
            while ((s = pdf.indexOf(beginTag, s)) >= 0 && s < cmapEnd) {
                const qsizetype e = pdf.indexOf(endTag, s);
                if (e < 0 || e > cmapEnd) break;
                fixSection(pdf, s + qsizetype(strlen(beginTag)), e, sources, renames);
                s = e;
            }
        }
        pos = cmapEnd;
    }
}

} // namespace kv::reports
