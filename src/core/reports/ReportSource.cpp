/*
 * Gathers the data a report is filled from and prints bills without a window. standardVariables
 * and programFormats supply the program values each template sees. loadBillHeader and
 * loadBillLines read a bill by its code, and billReportData and listReportData assemble the
 * ReportData for a bill or a list. writeBillPdf and writeBillImages check that the template exists
 * before the bill is read, choose the layout entry and load the template. They then reject a bill
 * with no header row and pass the prepared report to the output functions.
 */
#include "reports/ReportSource.h"

#include "app/Settings.h"
#include "db/Database.h"
#include "session/Tdm.h"
#include "reports/ReportError.h"
#include "reports/ReportOutput.h"
#include "reports/ReportValue.h"
#include "reports/TemplateFile.h"
#include "reports/UnitForms.h"

#include <QFile>

namespace kv::reports {

QHash<QString, QVariant> standardVariables(const app::CompanyInfo& company, const ReportPeriod& period)
{
    // SumRow is the number kSumRow (10), the line count that padding bands fill up to. Bills pass
    // an empty period, which leaves both period dates null.
    return {
        {QStringLiteral("SumRow"), number(Currency::fromInt(kSumRow))},
        {QStringLiteral("zqBeginDate"), period.begin},
        {QStringLiteral("zqEndDate"), period.end},
        {QStringLiteral("CompanyName"), company.name},
        {QStringLiteral("CompanyPhone"), company.phone},
        {QStringLiteral("CompanyFax"), company.fax},
        {QStringLiteral("CompanyMan"), company.man},
        {QStringLiteral("CompanyEmail"), company.email},
        {QStringLiteral("CompanyAddress"), company.addr},
    };
}

QHash<QString, QString> programFormats(const app::Settings& settings)
{
    return {{QStringLiteral("MoneySet"), settings.moneyFormat()},
            {QStringLiteral("PriceSet"), settings.priceFormat()},
            {QStringLiteral("CountSet"), settings.countFormat()}};
}

DataSet loadBillHeader(db::Database& db, TBillType t, const QString& billCode)
{
    const QString table = headerTable(t);
    // The goods bills but the transfer carry CKid, and so do the orders.
    const bool oneWarehouse = t <= btKCPD || t == btXSDD || t == btCGDD;
    const QString sql = oneWarehouse
        ? QStringLiteral("SELECT h.*, c.CKName AS CKName FROM %1 h LEFT JOIN ZlCKInfo c ON c.ID = h.CKid WHERE h.BillCode=:sCode").arg(table)
        : QStringLiteral("SELECT * FROM %1 WHERE BillCode=:sCode").arg(table);
    // The code is trimmed and bound as a parameter, so surrounding spaces still find the bill.
    QSqlQuery q = db.cursor(sql, {{QStringLiteral("sCode"), billCode.trimmed()}});
    DataSet ds = DataSet::fromQuery(q);
    ds.setCaptions(headerCaptions(t));
    return ds;
}

DataSet loadBillLines(db::Database& db, TBillType t, const QString& billCode)
{
    QSqlQuery q = db.cursor(lineQuery(t), {{QStringLiteral("sCode"), billCode.trimmed()}});
    return DataSet::fromQuery(q);
}

namespace {

ReportData withProgramValues(Tdm& tdm, ReportData d, const ReportPeriod& period)
{
    // This replaces any variables the data already had. RecordCount is added later by the engine.
    d.variables = standardVariables(tdm.company, period);
    d.namedFormats = programFormats(tdm.settings);
    return d;
}

} // namespace

ReportData billReportData(Tdm& tdm, TBillType t, const QString& billCode)
{
    return billReportData(tdm, t, loadBillHeader(tdm.con(), t, billCode), loadBillLines(tdm.con(), t, billCode));
}

ReportData billReportData(Tdm& tdm, TBillType t, DataSet header, DataSet lines)
{
    ReportData d;
    // Captions are set again because a header from a window may not have them.
    header.setCaptions(headerCaptions(t));
    d.master = std::move(header);
    d.detail = std::move(lines);
    return withProgramValues(tdm, std::move(d), {});
}

ReportData listReportData(Tdm& tdm, DataSet rows, int currentRow, const ReportPeriod& period)
{
    ReportData d;
    // The same rows are copied into both data sets, and sameRows tells the engine so.
    d.master = rows;
    d.detail = std::move(rows);
    d.masterRow = currentRow;
    d.sameRows = true;
    return withProgramValues(tdm, std::move(d), period);
}

namespace {

void requireTemplate(const QString& path)
{
    // Checking for the file first gives a message that names the missing path.
    if (!QFile::exists(path)) throw ReportError(QStringLiteral("报表文件“%1”不存在。").arg(path));
}

// A kind without its form is told before the bill is read.
ReportData readBill(Tdm& tdm, TBillType t, const QString& billCode, const QString& entry)
{
    // The template for entry is checked before any query runs, so a missing form is reported
    // without reading the database.
    requireTemplate(templatePath(tdm.appDir, t, entry));
    return billReportData(tdm, t, billCode);
}

PreparedReport preparedBill(Tdm& tdm, TBillType t, const QString& billCode, ReportData data, const QString& entry)
{
    // An empty entry takes the first layout printEntries offers for this bill's data.
    const QString path = templatePath(tdm.appDir, t, entry.trimmed().isEmpty() ? printEntries(tdm.appDir, t, data).first() : entry);
    requireTemplate(path);
    ReportTemplate tpl = loadTemplate(path);
    // This check comes after the template is loaded, so template errors are reported first. An
    // unknown code yields an empty header.
    if (data.master.rowCount() == 0) throw ReportError(QStringLiteral("单据“%1”不存在。").arg(billCode.trimmed()));
    // The data moves into shared ownership, which the prepared report keeps for as long as it
    // lives.
    return PreparedReport(std::move(tpl), std::make_shared<ReportData>(std::move(data)));
}

} // namespace

void writeBillPdf(Tdm& tdm, TBillType t, const QString& billCode, const QString& pdfPath, const QString& entry)
{
    // The bill is read here, and the rest is left to the overload that takes data.
    writeBillPdf(tdm, t, billCode, readBill(tdm, t, billCode, entry), pdfPath, entry);
}

void writeBillPdf(Tdm& tdm, TBillType t, const QString& billCode, ReportData data, const QString& pdfPath, const QString& entry)
{
    writePdf(preparedBill(tdm, t, billCode, std::move(data), entry), pdfPath);
}

QStringList writeBillImages(Tdm& tdm, TBillType t, const QString& billCode, const QString& path, const QString& entry)
{
    return writeBillImages(tdm, t, billCode, readBill(tdm, t, billCode, entry), path, entry);
}

QStringList writeBillImages(Tdm& tdm, TBillType t, const QString& billCode, ReportData data, const QString& path, const QString& entry)
{
    return writeImages(preparedBill(tdm, t, billCode, std::move(data), entry), path);
}

} // namespace kv::reports
