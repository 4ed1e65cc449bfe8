#pragma once
#include "bills/BillKind.h"
#include "reports/ReportSource.h"

namespace kv {
class Tdm;
namespace db { class Database; }
}

namespace kv::bills {

// Whether the form is a bill kind's (a header and its lines) rather than a list's.
bool isBillForm(TBillType form);
// The layouts the print window offers for a form: the kind's own for a bill form
// ("销售出货", "销售出货单二", "销售出货单三"), the list's template otherwise.
QStringList formLayouts(TBillType form);
// The template file of a form; entry chooses among several layouts (see reports::templatePath).
QString formPath(const QString& appDir, TBillType form, const QString& entry = {});

// The header row of a bill ("主表") with its columns' Chinese captions and, for bills with
// one warehouse, the warehouse name as CKName.
reports::DataSet loadBillHeader(db::Database& db, const BillKind& kind, const QString& billCode);
// The bill's lines by the kind's line query ("从表").
reports::DataSet loadBillLines(db::Database& db, const BillKind& kind, const QString& billCode);

// What a bill is printed from. Throws db::DbError when a query fails.
reports::ReportData billReportData(Tdm& tdm, const BillKind& kind, const QString& billCode);
// A bill from data sets a window already holds; the header gains the kind's captions, and
// the lines the kind's count in the goods' own units where the set has units.
reports::ReportData billReportData(Tdm& tdm, const BillKind& kind, reports::DataSet header, reports::DataSet lines);

// Prints a bill through its template into a PDF file, without a window (tools, the command
// line). entry chooses the layout where the kind has several ("销售出货单二"). Throws
// ReportError (no template, no such bill, a template that does not fit) or db::DbError.
void writeBillPdf(Tdm& tdm, const BillKind& kind, const QString& billCode, const QString& pdfPath, const QString& entry = {});
// The same as pictures, one per page (writeImages); returns the files written.
QStringList writeBillImages(Tdm& tdm, const BillKind& kind, const QString& billCode, const QString& path, const QString& entry = {});

} // namespace kv::bills
