#pragma once
#include "app/AppContext.h"
#include "reports/BillType.h"
#include "reports/ReportEngine.h"

#include <QDateTime>

namespace kv {
class Tdm;
namespace app { class Settings; }
namespace db { class Database; }
}

namespace kv::reports {

// The number of lines a printed bill form is laid out for.
inline constexpr int kSumRow = 10;

// The period of the query that prints; bills leave it empty.
struct ReportPeriod {
    QDateTime begin;
    QDateTime end;
};

// The variables of both categories: SumRow, RecordCount (set by the engine), zqBeginDate,
// zqEndDate; CompanyName, CompanyPhone, CompanyFax, CompanyMan, CompanyEmail, CompanyAddress.
QHash<QString, QVariant> standardVariables(const app::CompanyInfo& company, const ReportPeriod& period);
// "MoneySet", "PriceSet" and "CountSet" as the settings give them.
QHash<QString, QString> programFormats(const app::Settings& settings);

// The header row of a bill ("主表") with its columns' Chinese captions and, for bills
// with one warehouse, the warehouse name as CKName.
DataSet loadBillHeader(db::Database& db, TBillType t, const QString& billCode);
// The bill's lines by the kind's line query ("从表").
DataSet loadBillLines(db::Database& db, TBillType t, const QString& billCode);

// What a bill is printed from: its header and lines, the variables and formats of the
// data module. Throws db::DbError when a query fails.
ReportData billReportData(Tdm& tdm, TBillType t, const QString& billCode);
// A bill from data sets a window already holds.
ReportData billReportData(Tdm& tdm, TBillType t, DataSet header, DataSet lines);
// A list: the rows are "主表" (the current row) and "从表" (all rows).
ReportData listReportData(Tdm& tdm, DataSet rows, int currentRow, const ReportPeriod& period);

// Prints a bill through its template into a PDF file, without a window (tools, the
// command line). entry chooses the layout of btSXCH ("销售出货单二"); without one the
// first of printEntries. Throws ReportError (no template, no such bill, a template that
// does not fit) or db::DbError.
void writeBillPdf(Tdm& tdm, TBillType t, const QString& billCode, const QString& pdfPath, const QString& entry = {});
// The same from the bill's data as read (billReportData, with what a higher layer adds).
void writeBillPdf(Tdm& tdm, TBillType t, const QString& billCode, ReportData data, const QString& pdfPath, const QString& entry = {});
// The same as pictures, one per page (writeImages); returns the files written.
QStringList writeBillImages(Tdm& tdm, TBillType t, const QString& billCode, const QString& path, const QString& entry = {});
QStringList writeBillImages(Tdm& tdm, TBillType t, const QString& billCode, ReportData data, const QString& path, const QString& entry = {});

} // namespace kv::reports
