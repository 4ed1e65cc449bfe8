#include "reports/ReportSource.h"

#include "app/Settings.h"
#include "session/Tdm.h"
#include "reports/ReportValue.h"

namespace kv::reports {

QHash<QString, QVariant> standardVariables(const app::CompanyInfo& company, const ReportPeriod& period)
{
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

namespace {

ReportData withProgramValues(Tdm& tdm, ReportData d, const ReportPeriod& period)
{
    d.variables = standardVariables(tdm.company, period);
    d.namedFormats = programFormats(tdm.settings);
    return d;
}

} // namespace

ReportData billReportData(Tdm& tdm, DataSet header, DataSet lines)
{
    ReportData d;
    d.master = std::move(header);
    d.detail = std::move(lines);
    return withProgramValues(tdm, std::move(d), {});
}

ReportData listReportData(Tdm& tdm, DataSet rows, int currentRow, const ReportPeriod& period)
{
    ReportData d;
    d.master = rows;
    d.detail = std::move(rows);
    d.masterRow = currentRow;
    d.sameRows = true;
    return withProgramValues(tdm, std::move(d), period);
}

} // namespace kv::reports
