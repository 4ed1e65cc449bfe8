/*
 * Checks grid::searchCondition, which turns a field, caption, key text and exact flag into an SQL
 * filter for the connection's dialect. Each filter is run over four employee rows and the codes
 * found are compared. The rows cover a date with and without a time part and a null date, names in
 * Chinese and in upper and lower case Latin, and class ids where one is a prefix of another. A key
 * that is not a valid date is reported as BadDate before any query runs.
 */
#include "DbFixture.h"

#include "grid/SearchCondition.h"

using namespace kv;
using grid::SearchCondition;

namespace {

class SearchConditionTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        struct Emp { const char* code; const char* name; QVariant joined; int cls; };
        // E00001 joined at 9:30 on the same day E00002 joined at midnight, so a day search must
        // cover the whole day. E00004's date is a null QDateTime.
        const Emp emps[] = {{"E00001", "张三", QDateTime(QDate(2011, 1, 1), QTime(9, 30)), 1},
                            {"E00002", "李四", QDateTime(QDate(2011, 1, 1), QTime(0, 0)), 10},
                            {"E00003", "ZHANG", QDateTime(QDate(2011, 1, 2), QTime(0, 0)), 2},
                            {"E00004", "zhangsan", QVariant(QMetaType::fromType<QDateTime>()), 3}};
        for (const Emp& e : emps)
            db().exec("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpInDate, ClassID) VALUES (:c, :n, :d, :k)",
                      {{"c", e.code}, {"n", e.name}, {"d", e.joined}, {"k", e.cls}});
    }

    QStringList found(const QString& field, const QString& caption, const QString& key, bool exact)
    {
        const SearchCondition c = grid::searchCondition(field, caption, key, exact, db().dialect());
        // BadDate becomes a marker string so the cases can expect it like any other result.
        if (c.kind == SearchCondition::Kind::BadDate) return {"日期非法"};
        grid::SqlTableModel m(db());
        m.setFilter(c.filter);
        m.open({"SELECT EmpCode, EmpName, EmpInDate, ClassID FROM ZlEmployee", {}, "EmpCode"});
        QStringList codes;
        for (int r = 0; r < m.rowCount(); ++r) codes << m.record(r).text("EmpCode");
        return codes;
    }
};

TEST_P(SearchConditionTest, FindsRowsByDayExactValueOrPart)
{
    struct Case { const char* field; const char* caption; const char* key; bool exact; QStringList expected; };
    // zhang finds ZHANG and zhangsan but not 张三, so a partial match ignores Latin case. ClassID 1
    // also finds class 10, so a partial match compares a number's text. An exact % finds nothing.
    const QList<Case> cases = {
        {"EmpInDate", "入职日期", "2011-01-01", false, {"E00001", "E00002"}},
        {"EmpInDate", "入职日期", "2011-01-01", true, {"E00001", "E00002"}},
        {"EmpInDate", "入职日期", "2011-1-1", false, {"日期非法"}},
        {"EmpName", "职员姓名", "张三", true, {"E00001"}},
        {"EmpName", "职员姓名", "zhang", false, {"E00003", "E00004"}},
        {"EmpName", "职员姓名", "", false, {"E00001", "E00002", "E00003", "E00004"}},
        {"EmpName", "职员姓名", "x' OR '1'='1", false, {}},
        {"EmpName", "职员姓名", "%", true, {}},
        {"ClassID", "类别", "1", false, {"E00001", "E00002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.key << (c.exact ? " exact" : ""));
        EXPECT_EQ(found(c.field, c.caption, c.key, c.exact), c.expected);
    }
}

INSTANTIATE_ON_BOTH_ENGINES(SearchConditionTest);

} // namespace
