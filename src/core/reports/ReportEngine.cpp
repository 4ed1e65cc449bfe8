/*
 * Turns a report template and its data into pages of placed, evaluated items. The constructor
 * fills the shared ExprEnv from the data. compile then parses and binds every object's text once
 * and evaluates the padding row count. layout splits the bands into pages of PlacedBand entries.
 * Only after that do page and barcodeFault evaluate texts, each on its own copy of the environment
 * with page, detail row and line set. Parse and evaluation errors are rethrown with the report,
 * band and object they come from.
 */
#include "reports/ReportEngine.h"

#include "reports/Barcode.h"
#include "reports/ReportError.h"
#include "reports/ReportValue.h"

namespace kv::reports {

const QList<VariableCategory>& variableCategories()
{
    static const QList<VariableCategory> cats = {
        {QStringLiteral("Tessaline软件变量"),
         {QStringLiteral("SumRow"), QStringLiteral("RecordCount"), QStringLiteral("zqBeginDate"), QStringLiteral("zqEndDate")}},
        {QStringLiteral("企业信息"),
         {QStringLiteral("CompanyName"), QStringLiteral("CompanyPhone"), QStringLiteral("CompanyFax"), QStringLiteral("CompanyMan"),
          QStringLiteral("CompanyEmail"), QStringLiteral("CompanyAddress")}},
    };
    return cats;
}

PreparedReport::PreparedReport(ReportTemplate tpl, std::shared_ptr<const ReportData> data)
    : m_tpl(std::make_shared<const ReportTemplate>(std::move(tpl))), m_data(std::move(data))
{
    // These pointers reach into m_data, which this report holds through its shared pointer.
    m_env.master = &m_data->master;
    m_env.detail = &m_data->detail;
    m_env.masterRow = m_data->masterRow;
    // Keys are lower-cased because variable names ignore case.
    for (auto it = m_data->variables.begin(); it != m_data->variables.end(); ++it)
        m_env.variables.insert(it.key().toLower(), it.value());
    // Inserted after the data's variables, so RecordCount is always the detail row count, whatever
    // the data says.
    m_env.variables.insert(QStringLiteral("recordcount"), number(Currency::fromInt(m_data->detail.rowCount())));
    m_env.namedFormats = m_data->namedFormats;
    // compile must come first: layout reads m_paddingRows.
    compile();
    layout();
}

// obj -1 names the band itself. Objects are counted from 1, and a template line is added only when
// it is known.
QString PreparedReport::place(int band, int obj) const
{
    const ReportBand& b = m_tpl->bands[band];
    QString where = QStringLiteral("报表“%1”的“%2”带区").arg(m_tpl->name, bandTitle(b.type));
    if (obj >= 0) {
        where += QStringLiteral("第 %1 个对象").arg(obj + 1);
        if (b.objects[obj].sourceLine > 0) where += QStringLiteral("（模版第 %1 行）").arg(b.objects[obj].sourceLine);
    } else if (b.sourceLine > 0) {
        where += QStringLiteral("（模版第 %1 行）").arg(b.sourceLine);
    }
    return where;
}

void PreparedReport::compile()
{
    for (int bi = 0; bi < m_tpl->bands.size(); ++bi) {
        const ReportBand& b = m_tpl->bands[bi];
        QList<TextTemplate> texts;
        for (int oi = 0; oi < b.objects.size(); ++oi) {
            const ReportObject& o = b.objects[oi];
            try {
                // Objects that are neither text nor barcode get an empty template, so
                // m_texts[band][object] lines up with the band's objects.
                TextTemplate t = (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode) ? TextTemplate::parse(o.text) : TextTemplate();
                t.bind(m_env);
                texts << t;
            } catch (const ReportError& e) {
                throw ReportError(place(bi, oi) + QStringLiteral("：") + e.message());
            }
        }
        m_texts << texts;
        if (b.type == BandType::Padding) {
            try {
                TextTemplate rows = TextTemplate::parse(b.rows);
                rows.bind(m_env);
                // Evaluated on a copy at compile time, so there is no page or detail row yet and
                // m_env stays unchanged.
                ExprEnv env = m_env;
                const QString text = rows.evaluate(env, {});
                const auto n = toNumber(text);
                if (!n) throw ReportError(QStringLiteral("行数“%1”不是数字。").arg(text));
                // A form never has more than a few hundred lines; a wild value must not hang the layout.
                // Clamped before the conversion: a double beyond int's range has no int.
                m_paddingRows = int(std::clamp(n->toDouble(), 0.0, 10000.0));
            } catch (const ReportError& e) {
                throw ReportError(place(bi, -1) + QStringLiteral("：") + e.message());
            }
        }
    }
}

// Bands are placed top-down on each page: title on the first page only, page header on every page,
// then master, column header, detail rows, padding rows and summary. The page footer is pinned to
// the bottom.
void PreparedReport::layout()
{
    const QRectF content = m_tpl->page.contentRect();
    // Only the first band of each type takes part in the layout.
    auto bandIndex = [&](BandType t) {
        for (int i = 0; i < m_tpl->bands.size(); ++i)
            if (m_tpl->bands[i].type == t) return i;
        return -1;
    };
    auto height = [&](int bi) { return bi < 0 ? 0.0 : std::max(0.0, m_tpl->bands[bi].height); };
    const int title = bandIndex(BandType::Title), pageHeader = bandIndex(BandType::PageHeader),
              master = bandIndex(BandType::Master), columnHeader = bandIndex(BandType::ColumnHeader),
              detail = bandIndex(BandType::Detail), padding = bandIndex(BandType::Padding),
              summary = bandIndex(BandType::Summary), pageFooter = bandIndex(BandType::PageFooter);
    // Body bands must end above the page footer.
    const double limit = content.bottom() - height(pageFooter);

    QList<PlacedBand> current;
    double y = 0;
    double bodyTop = 0; // below the headers of the current page: nothing to gain from a new page above it
    auto put = [&](int bi, int row = -1, int line = 0) {
        if (bi < 0) return;
        current << PlacedBand{bi, y, row, line};
        y += height(bi);
    };
    auto startPage = [&](bool first) {
        current.clear();
        y = content.top();
        if (first) put(title);
        put(pageHeader);
        bodyTop = y;
    };
    auto finishPage = [&] {
        if (pageFooter >= 0) current << PlacedBand{pageFooter, content.bottom() - height(pageFooter), -1, 0};
        m_pages << current;
    };
    // Starts a new page when a band of height h does not fit below y. A page that holds
    // nothing but headers keeps the band even when it is too tall: a new page would not
    // hold it either.
    auto ensureRoom = [&](double h, bool withColumnHeader) {
        // With limit 270, y at 268 and a band 5 mm high, the band moves to a new page. A band
        // higher than the page stays where it is when y is still at bodyTop.
        if (y + h <= limit + 1e-6 || y <= bodyTop + 1e-6) return;
        finishPage();
        startPage(false);
        // Only detail and padding rows repeat the column titles on a new page; master and summary
        // never do.
        if (withColumnHeader) {
            put(columnHeader);
            bodyTop = y;
        }
    };

    startPage(true);
    if (master >= 0) {
        ensureRoom(height(master), false);
        put(master);
    }
    const int rows = detail >= 0 ? m_data->detail.rowCount() : 0;
    const int pad = padding >= 0 ? std::max(0, m_paddingRows - rows) : 0;
    // The column header is placed when there is a detail band, or padding rows without one.
    if (rows + pad > 0 || detail >= 0) {
        // The column titles stay with at least the first row.
        const double firstRow = rows > 0 ? height(detail) : (pad > 0 ? height(padding) : 0);
        const double freshPage = limit - content.top() - height(pageHeader);
        const bool fitsAPage = height(columnHeader) + firstRow <= freshPage;
        // If titles and first row fit a fresh page, both move to a new page together when needed;
        // otherwise they go on the current page.
        if (fitsAPage) ensureRoom(height(columnHeader) + firstRow, false);
        put(columnHeader);
        if (!fitsAPage) bodyTop = y; // the oversized first row stays with its titles
    }
    // Rows side by side: a new line of them starts every `across` rows.
    const int across = detail >= 0 ? std::max(1, m_tpl->bands[detail].columns) : 1;
    // With 3 columns, 190 mm of content and a 5 mm gap, the pitch is 65 mm: rows 0, 3 and 6 start
    // lines, and row 1 sits at x 65, row 2 at x 130.
    const double pitch = detail >= 0 ? (content.width() + m_tpl->bands[detail].columnGap) / across : 0;
    for (int r = 0; r < rows; ++r) {
        if (r % across == 0) {
            ensureRoom(height(detail), true);
            put(detail, r, r + 1);
        } else {
            // Placed at the y of its line's first row, since put already moved y below it.
            current << PlacedBand{detail, y - height(detail), r, r + 1, (r % across) * pitch};
        }
    }
    for (int k = 0; k < pad; ++k) {
        ensureRoom(height(padding), true);
        put(padding, -1, rows + k + 1);
    }
    if (summary >= 0) {
        ensureRoom(height(summary), false);
        put(summary);
    }
    // The last page is always finished, so there is at least one page even with no bands.
    finishPage();
}

PageContent PreparedReport::page(int index) const
{
    PageContent pc;
    pc.number = index + 1;
    ExprEnv env = m_env;
    env.page = index + 1;
    env.totalPages = pageCount();
    const double left = m_tpl->page.contentRect().left();
    for (const PlacedBand& pb : m_pages[index]) {
        const ReportBand& b = m_tpl->bands[pb.band];
        // Non-detail bands carry row -1, so detail fields in them read empty.
        env.detailRow = pb.detailRow;
        env.line = pb.line;
        for (int oi = 0; oi < b.objects.size(); ++oi) {
            const ReportObject& o = b.objects[oi];
            PageItem item;
            item.object = &o;
            // Band y is already absolute on the page; x adds the content's left edge and the
            // column offset of side-by-side rows.
            item.rect = o.rect.translated(left + pb.x, pb.y);
            if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode) {
                try {
                    item.text = m_texts[pb.band][oi].evaluate(env, o.format);
                } catch (const ReportError& e) {
                    throw ReportError(place(pb.band, oi) + QStringLiteral("：") + e.message());
                }
            }
            pc.items << item;
        }
    }
    return pc;
}

std::optional<BarcodeFault> PreparedReport::barcodeFault(const QList<int>& detailRows) const
{
    // Without a break the loop keeps the last Detail band.
    int band = -1;
    for (int i = 0; i < m_tpl->bands.size(); ++i)
        if (m_tpl->bands[i].type == BandType::Detail) band = i;
    if (band < 0) return std::nullopt;
    ExprEnv env = m_env;
    // Rows are checked as if on page 1; line follows the row number, as in layout.
    env.page = 1;
    env.totalPages = pageCount();
    const QList<ReportObject>& objects = m_tpl->bands[band].objects;
    for (int row : detailRows) {
        env.detailRow = row;
        env.line = row + 1;
        for (int oi = 0; oi < objects.size(); ++oi) {
            if (objects[oi].kind != ObjectKind::Barcode) continue;
            QString text;
            try {
                text = m_texts[band][oi].evaluate(env, objects[oi].format);
            } catch (const ReportError& e) {
                throw ReportError(place(band, oi) + QStringLiteral("：") + e.message());
            }
            const BarcodeSymbol sym = encodeBarcode(objects[oi].barcodeType, text);
            // The first fault wins, in the order of the given rows and then the band's objects.
            if (!sym.error.isEmpty()) return BarcodeFault{row, sym.error};
        }
    }
    return std::nullopt;
}

} // namespace kv::reports
