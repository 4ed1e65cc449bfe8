#pragma once
#include "common/Currency.h"
#include "db/Database.h"
#include "grid/GridColumn.h"
#include "reports/BillType.h"
#include "reports/DataSet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace kv::queries {

// The open amounts of the partners by age, the same amounts the receivable (or payable)
// ledger totals: audited sales-out less sales-returns plus opening receivables (or
// purchase-in less purchase-returns plus opening payables), each bill's amount less its
// discount and what was received or paid. A bill's age is counted in days from its date,
// or from the end of the partner's terms (CreditDays) where they are set; a bill not yet
// due counts as 0–30 days.
enum AgeBucket { Days0To30, Days31To60, Days61To90, DaysOver90, AgeBucketCount };

struct AgedRow {
    QString partner, name;
    std::array<Currency, AgeBucketCount> buckets{};
    Currency total;
};

struct AgedAccounts {
    QList<AgedRow> rows; // partners with any open amount, by code
    std::array<Currency, AgeBucketCount> totals{};
    Currency total;
};

// The bucket of a bill `days` past its date or terms.
AgeBucket ageBucket(qint64 days);

AgedAccounts agedAccounts(db::Database& db, bool receivable, const QDate& asOf);

// The captions of the buckets: "0-30天", "31-60天", "61-90天", "90天以上".
QString ageBucketTitle(AgeBucket bucket);

// The report's columns: PartnerCode, PartnerName, Days0To30, Days31To60, Days61To90,
// DaysOver90, Total, titled as the window shows them.
QList<grid::Column> agedAccountColumns(bool receivable);
// The partners' rows in those columns. The printed form sums the columns itself; the
// window shows the totals as a last row "合计" (withTotal).
reports::DataSet agedAccountRows(const AgedAccounts& accounts, bool receivable, bool withTotal = false);
// The printed form of the report.
TBillType agedAccountsForm(bool receivable);

} // namespace kv::queries
