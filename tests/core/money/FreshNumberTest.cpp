#include "MoneyFixture.h"

#include "bills/FreshNumber.h"
#include "db/DbError.h"
#include "money/AdvanceBills.h"

namespace {

using namespace kv;
using kv::test::MoneyTest;

class FreshNumberTest : public MoneyTest {
protected:
    // Stores an advance row under the number through the given connection; false when taken.
    static bool store(db::Database& on, const QString& number)
    {
        return on.exec(QStringLiteral("INSERT INTO YSYFMoney (BillCode, BillType, yyMoney, ISSH) VALUES (:sCode, 1, 1, FALSE) "
                                      "ON CONFLICT (BillCode) DO NOTHING"),
                       {{QStringLiteral("sCode"), number}})
            == 1;
    }
    QString next() { return m_tdm->GetBillCode(QStringLiteral("YSYFMoney"), QStringLiteral("BillCode"), QStringLiteral("RS.")); }
};

// Another client stores the number read, twice: the row lands under the third, each
// refused number is left to its holder.
TEST_P(FreshNumberTest, ANumberTakenMeanwhileIsPassedOver)
{
    const std::unique_ptr<db::Database> other = test::openSameDatabase(db());
    int taken = 0;
    const QString number = bills::insertUnderFreshNumber(
        [&] {
            const QString n = next();
            if (taken < 2 && store(*other, n)) ++taken;
            return n;
        },
        [&](const QString& n) { return store(db(), n); });
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(number, "RS.20150312-00003");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM YSYFMoney").toInt(), 3);
}

// A reader that does not yet see what another stored keeps proposing the same number:
// each attempt still moves one on, and the advance saved next follows the last.
TEST_P(FreshNumberTest, ARefusedNumberIsNotTriedAgain)
{
    for (const char* n : {"RS.20150312-00001", "RS.20150312-00002", "RS.20150312-00003"}) ASSERT_TRUE(store(db(), n));
    QStringList tried;
    const QString number = bills::insertUnderFreshNumber([] { return QStringLiteral("RS.20150312-00001"); },
                                                         [&](const QString& n) {
                                                             tried << n;
                                                             return store(db(), n);
                                                         });
    EXPECT_EQ(number, "RS.20150312-00004");
    EXPECT_EQ(tried, QStringList({"RS.20150312-00001", "RS.20150312-00002", "RS.20150312-00003", "RS.20150312-00004"}));

    money::AdvanceInput in;
    in.BillType = 1;
    in.BankID = 1;
    in.yyMan = QStringLiteral("王五");
    in.CusCode = QStringLiteral("K00001");
    in.amount = QStringLiteral("10");
    EXPECT_EQ(money::saveAdvance(*m_tdm, in, true).billCode, "RS.20150312-00005");
}

// One bound for every caller; a caller that gives up gets no number and stores nothing.
TEST_P(FreshNumberTest, AttemptsAreBoundedAndMayBeGivenUp)
{
    int attempts = 0;
    const auto refuse = [&](const QString&) {
        ++attempts;
        return false;
    };
    EXPECT_THROW(bills::insertUnderFreshNumber([&] { return next(); }, refuse), db::DbError);
    EXPECT_EQ(attempts, bills::kFreshNumberAttempts);

    attempts = 0;
    EXPECT_EQ(bills::insertUnderFreshNumber([&] { return next(); }, refuse, [] { return true; }), QString());
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM YSYFMoney").toInt(), 0);
}

} // namespace

INSTANTIATE_ON_BOTH_ENGINES(FreshNumberTest);
