#pragma once
#include "reports/DataSet.h"
#include "reports/Expression.h"
#include "reports/ReportTemplate.h"
#include "reports/TextTemplate.h"

#include <QHash>
#include <QList>
#include <memory>
#include <optional>

namespace kv::reports {

// Everything a template is filled from.
struct ReportData {
    DataSet master;          // "主表"
    DataSet detail;          // "从表"
    int masterRow = 0;       // the row of "主表" the template sees
    // True for list reports, where "主表" and "从表" are the same rows.
    bool sameRows = false;
    // Variables by name (SumRow, CompanyName, zqBeginDate, ...). RecordCount is set by the
    // engine from "从表".
    QHash<QString, QVariant> variables;
    // Program formats a template may name: "MoneySet" → "0.00".
    QHash<QString, QString> namedFormats;
};

// A band placed on a page.
struct PlacedBand {
    int band = 0;        // index into the template's bands
    double y = 0;        // top of the band on the page, mm
    int detailRow = -1;  // detail band: the row of "从表"
    int line = 0;        // detail and padding bands: the line number
    double x = 0;        // detail rows side by side: offset of the column, mm
};

// A barcode of a detail row that cannot be drawn, and why.
struct BarcodeFault {
    int row = -1; // of "从表"
    QString message;
};

// One object ready to paint: where it goes on the page (mm) and, for texts and
// barcodes, the text it shows.
struct PageItem {
    const ReportObject* object = nullptr;
    QRectF rect;
    QString text;
};

struct PageContent {
    int number = 0; // 1-based
    QList<PageItem> items;
};

// A template laid out over the data. Pages are placed at once (band heights are fixed,
// so the page count is known before any text is evaluated) and their texts are
// evaluated when a page is asked for: the first page of a long list shows at once.
class PreparedReport {
public:
    // Compiles every expression against the data and lays out the pages. Throws
    // ReportError naming the band and object of a bad expression or unknown field.
    PreparedReport(ReportTemplate tpl, std::shared_ptr<const ReportData> data);

    int pageCount() const { return int(m_pages.size()); }
    QSizeF pageSize() const { return m_tpl->page.pageSize(); }
    const ReportTemplate& reportTemplate() const { return *m_tpl; }
    const ReportData& data() const { return *m_data; }
    const QList<PlacedBand>& placedBands(int page) const { return m_pages[page]; }

    // The objects of a page with their texts; throws ReportError when an expression
    // cannot be evaluated (a text where a number is needed).
    PageContent page(int index) const;

    // The first of the given rows of "从表" (in the order given) whose barcode in the
    // detail band cannot be encoded; nullopt when all can. Throws ReportError like page().
    std::optional<BarcodeFault> barcodeFault(const QList<int>& detailRows) const;

private:
    void compile();
    void layout();
    QString place(int band, int obj) const;

    std::shared_ptr<const ReportTemplate> m_tpl;
    std::shared_ptr<const ReportData> m_data;
    ExprEnv m_env;
    QList<QList<TextTemplate>> m_texts; // per band, per object
    int m_paddingRows = 0;
    QList<QList<PlacedBand>> m_pages;
};

// The variables every template is handed, in their two categories.
struct VariableCategory {
    QString title;
    QStringList names;
};
const QList<VariableCategory>& variableCategories();

} // namespace kv::reports
