#pragma once
#include "DbFixture.h"
#include "app/AppContext.h"
#include "bills/Bill.h"
#include "bills/BillKind.h"

#include <ostream>

namespace kv::test {

// An account set with two warehouses, three goods and two partners, a fixed clock and
// an operator: what the bill rules need to run.
class TradeTest : public DbTest {
protected:
    void SetUp() override;

    struct LineSpec {
        const char* code;
        const char* qty;
        const char* price;
        const char* jk = "1";
    };
    // A bill of the kind for warehouse ck as the entry window hands it over: prices after
    // discount and amounts computed as the window does, lines numbered 1, 2, ...
    bills::Bill bill(const bills::BillKind& kind, int ck, std::initializer_list<LineSpec> lines);
    // Saves a new bill and returns its code.
    QString save(const bills::BillKind& kind, int ck, std::initializer_list<LineSpec> lines);

    struct Stock {
        QString count, money, cosQty; // 4-decimal texts; empty when there is no row
        bool operator==(const Stock&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Stock& s)
        {
            return os << "{" << s.count.toStdString() << ", " << s.money.toStdString() << ", " << s.cosQty.toStdString() << "}";
        }
    };
    Stock stock(int ck, const QString& code);

    const bills::BillKind& CKJH = bills::billKind(QStringLiteral("CKJH"));
    const bills::BillKind& CKTH = bills::billKind(QStringLiteral("CKTH"));
    const bills::BillKind& SXCH = bills::billKind(QStringLiteral("SXCH"));
    const bills::BillKind& SXTH = bills::billKind(QStringLiteral("SXTH"));

    app::ScopedClock m_clock{QDateTime(QDate(2015, 3, 12), QTime(9, 30, 0))};
};

} // namespace kv::test
