/*
 * Builds the report data for a list's rows, loads the template of the first print entry among the
 * form's layouts, and writes the prepared report to a PDF file, with no window involved.
 */
#include "reports/ListPrint.h"

#include "reports/ReportError.h"
#include "reports/ReportOutput.h"
#include "reports/TemplateFile.h"
#include "reports/UnitForms.h"
#include "session/Tdm.h"

#include <QFile>

namespace kv::reports {

void writeListPdf(Tdm& tdm, TBillType listForm, DataSet rows, const ReportPeriod& period, const QString& pdfPath)
{
    const QStringList layouts{templateName(listForm)};
    const auto data = std::make_shared<ReportData>(listReportData(tdm, std::move(rows), 0, period));
    const QString path = templatePath(tdm.appDir, layouts, printEntries(tdm.appDir, layouts, *data).first());
    if (!QFile::exists(path)) throw ReportError(QStringLiteral("报表文件“%1”不存在。").arg(path));
    writePdf(PreparedReport(loadTemplate(path), data), pdfPath);
}

} // namespace kv::reports
