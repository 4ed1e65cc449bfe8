#pragma once
#include "DbFixture.h"
#include "common/RuleResult.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace kv::test {

inline QString U(const char* s) { return QString::fromUtf8(s); }

// One failing check of a record dialog: the change that spoils a valid record, the
// message, the field named, and whether the check asks (a question) rather than refuses.
template <class Input>
struct CheckCase {
    const char* name;
    std::function<void(Input&)> change;
    QString message;
    QString field;
    bool asks = false;
};

// The check stopped as the case says.
template <class Input>
void expectStop(const RuleResult& r, const CheckCase<Input>& c)
{
    EXPECT_EQ(r.kind, c.asks ? RuleResult::Kind::Ask : RuleResult::Kind::Refused);
    EXPECT_EQ(r.field, c.field);
    EXPECT_EQ(r.message, c.message);
}

// A rule that let the request through; otherwise what it said.
inline ::testing::AssertionResult passed(const RuleResult& r)
{
    if (r.isOk()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (r.asks() ? "asks: " : "refuses: ") << r.message.toStdString();
}

// An account set with an operator, automatic codes off unless a test turns them on, and
// helpers that put bills and stock in place the way saved bills leave them.
class MasterDataTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        m_tdm->currentOperator = {QStringLiteral("admin"), U("张会计")};
        for (const char* key : {"AutoSpCode", "AutoCusCode", "AutoEmpCode"}) m_tdm->settings.write(QString::fromLatin1(key), 0);
    }

    int addClass(const QString& table, const QString& name, int parent = 0)
    {
        db().exec(QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (:p, :n)").arg(table), {{"p", parent}, {"n", name}});
        return int(db().lastInsertId(table, QStringLiteral("MainID")));
    }

    // A bill header with only its number; enough for the rules that look for codes.
    void addHeader(const QString& table, const QString& billCode, const QString& column = {}, const QVariant& value = {})
    {
        if (column.isEmpty())
            db().exec(QStringLiteral("INSERT INTO %1 (BillCode) VALUES (:b)").arg(table), {{"b", billCode}});
        else
            db().exec(QStringLiteral("INSERT INTO %1 (BillCode, %2) VALUES (:b, :v)").arg(table, column), {{"b", billCode}, {"v", value}});
    }

    // A bill of that kind with one line of the goods.
    void addLine(const QString& header, const QString& goods, int line = 1)
    {
        const QString bill = header + QStringLiteral(".") + goods + QString::number(line);
        addHeader(header, bill);
        db().exec(QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode) VALUES (:b, :sh, :c)").arg(header),
                  {{"b", bill}, {"sh", line}, {"c", goods}});
    }

    void addStock(int warehouse, const QString& goods, double qty)
    {
        db().exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney, SpCosQty) VALUES (:w, :c, :q, 0, :q)"),
                  {{"w", warehouse}, {"c", goods}, {"q", qty}});
    }

    int count(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toInt(); }
};

} // namespace kv::test
