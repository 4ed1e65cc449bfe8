#include "bills/BillPrint.h"

#include "app/Settings.h"
#include "db/Database.h"
#include "masterdata/PrintedUnits.h"
#include "reports/ReportError.h"
#include "reports/ReportOutput.h"
#include "reports/TemplateFile.h"
#include "reports/UnitForms.h"
#include "session/Tdm.h"

#include <QFile>

namespace kv::bills {

using reports::DataSet;
using reports::ReportData;

namespace {

const BillKind* kindOfForm(TBillType form)
{
    for (const BillKind& k : billKinds())
        if (k.report == form) return &k;
    return nullptr;
}

void requireTemplate(const QString& path)
{
    if (!QFile::exists(path)) throw reports::ReportError(QStringLiteral("报表文件“%1”不存在。").arg(path));
}

reports::PreparedReport preparedBill(Tdm& tdm, const BillKind& kind, const QString& billCode, const QString& entry)
{
    // A kind without its form is told before the bill is read.
    requireTemplate(reports::templatePath(tdm.appDir, kind.form.layouts, entry));
    ReportData data = billReportData(tdm, kind, billCode);
    if (data.master.rowCount() == 0) throw reports::ReportError(QStringLiteral("单据“%1”不存在。").arg(billCode.trimmed()));
    // Without a chosen layout, the units form where the lines carry units.
    const QString path = reports::templatePath(
        tdm.appDir, kind.form.layouts, entry.trimmed().isEmpty() ? reports::printEntries(tdm.appDir, kind.form.layouts, data).first() : entry);
    requireTemplate(path);
    return reports::PreparedReport(reports::loadTemplate(path), std::make_shared<ReportData>(std::move(data)));
}

} // namespace

bool isBillForm(TBillType form)
{
    return kindOfForm(form) != nullptr;
}

QStringList formLayouts(TBillType form)
{
    if (const BillKind* k = kindOfForm(form)) return k->form.layouts;
    return {reports::templateName(form)};
}

QString formPath(const QString& appDir, TBillType form, const QString& entry)
{
    return reports::templatePath(appDir, formLayouts(form), entry);
}

DataSet loadBillHeader(db::Database& db, const BillKind& kind, const QString& billCode)
{
    // A bill of one warehouse names it by CKid; the transfer's two are named in its own columns.
    const QString sql = kind.warehouseColumn == QLatin1String("CKid")
        ? QStringLiteral("SELECT h.*, c.CKName AS CKName FROM %1 h LEFT JOIN ZlCKInfo c ON c.ID = h.CKid WHERE h.BillCode=:sCode").arg(kind.code)
        : QStringLiteral("SELECT * FROM %1 WHERE BillCode=:sCode").arg(kind.code);
    QSqlQuery q = db.cursor(sql, {{QStringLiteral("sCode"), billCode.trimmed()}});
    DataSet ds = DataSet::fromQuery(q);
    ds.setCaptions(kind.form.captions);
    return ds;
}

DataSet loadBillLines(db::Database& db, const BillKind& kind, const QString& billCode)
{
    QSqlQuery q = db.cursor(kind.form.lineQuery, {{QStringLiteral("sCode"), billCode.trimmed()}});
    return DataSet::fromQuery(q);
}

ReportData billReportData(Tdm& tdm, const BillKind& kind, const QString& billCode)
{
    return billReportData(tdm, kind, loadBillHeader(tdm.con(), kind, billCode), loadBillLines(tdm.con(), kind, billCode));
}

ReportData billReportData(Tdm& tdm, const BillKind& kind, DataSet header, DataSet lines)
{
    header.setCaptions(kind.form.captions);
    if (!kind.form.unitsCount.isEmpty())
        masterdata::addMixedColumn(lines, masterdata::MixedQuantities(tdm.con(), tdm.settings.mixedUnits()), QStringLiteral("商品编码"),
                                   kind.form.unitsCount, QStringLiteral("单位"));
    return reports::billReportData(tdm, std::move(header), std::move(lines));
}

void writeBillPdf(Tdm& tdm, const BillKind& kind, const QString& billCode, const QString& pdfPath, const QString& entry)
{
    reports::writePdf(preparedBill(tdm, kind, billCode, entry), pdfPath);
}

QStringList writeBillImages(Tdm& tdm, const BillKind& kind, const QString& billCode, const QString& path, const QString& entry)
{
    return reports::writeImages(preparedBill(tdm, kind, billCode, entry), path);
}

} // namespace kv::bills
