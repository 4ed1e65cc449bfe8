#pragma once
#include "DbFixture.h"
#include "app/AppContext.h"
#include "bills/Bill.h"
#include "bills/BillKind.h"
#include "bills/BillPosting.h"

namespace kv::test {

// Two bank accounts (1 工商银行, 2 农业银行), a customer K00001, a second customer K00002
// and a supplier K00003, and an operator: what the money rules need. Trade documents are
// written as audited rows directly; only their settlement columns matter here.
class MoneyTest : public DbTest {
protected:
    void SetUp() override;

    // An audited trade document of the kind for the partner, with its amount and discount.
    void document(const char* table, const QString& code, const QString& partner, const char* amount, const char* discount = "0",
                  bool audited = true);

    struct LineSpec {
        QString document;
        const char* amount;
    };
    // A receipt (SXSK) or payment (JHFK) as the window hands it over: the partner, account,
    // advance flag and lines; the line types follow the documents' codes.
    bills::Bill settleBill(const bills::BillKind& kind, const QString& partner, int bank, bool fromAdvance,
                           QList<LineSpec> lines);
    bills::SaveResult saveSettle(const bills::BillKind& kind, const QString& partner, int bank, bool fromAdvance,
                                 QList<LineSpec> lines);
    // An income (SRDJ) or expense (ZCDJ) bill of one fee line.
    QString saveFee(const bills::BillKind& kind, int bank, const char* amount);
    // An advance receipt (1) or payment (2), saved and audited.
    QString advance(int type, const QString& partner, int bank, const char* amount);

    bills::Outcome audit(const bills::BillKind& kind, const QString& code, bills::BalanceRefusal* why = nullptr);
    bills::Outcome cancel(const bills::BillKind& kind, const QString& code, bills::BalanceRefusal* why = nullptr);

    // 4-decimal texts of the balances.
    QString bank(int id);
    QString geted(const char* table, const QString& code);
    QString ys(const QString& partner);
    QString yf(const QString& partner);
    // Every balance and settled amount, to compare before and after.
    QString snapshot();

    const bills::BillKind& SXSK = bills::billKind(QStringLiteral("SXSK"));
    const bills::BillKind& JHFK = bills::billKind(QStringLiteral("JHFK"));
    const bills::BillKind& SRDJ = bills::billKind(QStringLiteral("SRDJ"));
    const bills::BillKind& ZCDJ = bills::billKind(QStringLiteral("ZCDJ"));

    app::ScopedClock m_clock{QDateTime(QDate(2015, 3, 12), QTime(9, 30, 0))};
};

} // namespace kv::test
