// Every master's field table on both engines: a record stored through it comes back as it
// went in, a change to it too, and the list's statement reads every column the list shows.

#include "masterdata/BankAccounts.h"
#include "masterdata/Employees.h"
#include "masterdata/FeeItems.h"
#include "masterdata/Goods.h"
#include "masterdata/Partners.h"
#include "masterdata/Warehouses.h"

#include "MasterDataFixture.h"

using namespace kv;
using namespace kv::masterdata;
using kv::test::U;

namespace {

class FieldTablesTest : public test::MasterDataTest {
protected:
    // A record with a value of its own in every field a person types.
    template <class I>
    I sample(const MasterFields<I>& t, int variant)
    {
        I in;
        for (const MasterField<I>& f : t.fields) {
            if (!f.hasMember() || f.source != Source::Input) continue;
            switch (f.type) {
            case FieldType::Text:
                setValue(in, f, (f.column + QString::number(variant)).left(columnWidth(t.table, f.column)));
                break;
            case FieldType::Number:
            case FieldType::Price:
            case FieldType::Money: setValue(in, f, QStringLiteral("%1.25").arg(12 + variant)); break;
            case FieldType::Date: setValue(in, f, QDate(2024, 5, 6).addDays(variant)); break;
            case FieldType::Class: setValue(in, f, classText(addClass(t.classTable, U("类别")), U("类别"))); break;
            default: break;
            }
        }
        return in;
    }

    template <class I>
    void expectSameTypedValues(const MasterFields<I>& t, const I& stored, const I& read)
    {
        for (const MasterField<I>& f : t.fields)
            if (f.hasMember() && f.source == Source::Input)
                EXPECT_EQ(valueOf(read, f), valueOf(stored, f)) << t.table.toStdString() << "." << f.column.toStdString();
    }

    template <class I>
    void roundTrip(const MasterRules<I>& rules)
    {
        const MasterFields<I>& t = rules.fields;
        SCOPED_TRACE(t.table.toStdString());
        const I first = sample(t, 1);
        const QString key = rules.saveNew(*m_tdm, first);
        std::optional<I> read = rules.load(*m_tdm, key);
        ASSERT_TRUE(read);
        expectSameTypedValues(t, first, *read);
        if (const MasterField<I>* name = t.nameColumn.isEmpty() ? nullptr : t.field(QStringLiteral("IMCode")))
            EXPECT_EQ(valueOf(*read, *name).toString(), shortCode(valueOf(first, *t.field(t.nameColumn)).toString()));

        // A change writes every typed field over the same row.
        I second = sample(t, 2);
        setValue(second, *t.field(t.key), valueOf(*read, *t.field(t.key)));
        rules.saveEdited(*m_tdm, second);
        read = rules.load(*m_tdm, key);
        ASSERT_TRUE(read);
        expectSameTypedValues(t, second, *read);
        const auto row = db().firstRow(QStringLiteral("SELECT OperMan FROM %1").arg(t.table));
        EXPECT_EQ(row->rawText("OperMan"), U("张会计"));

        // The list's statement holds every column the list shows.
        const QList<db::Row> listed = db().rows(listSelect(t), {{QStringLiteral("sDefault"), QString()}});
        ASSERT_EQ(listed.size(), 1);
        for (const grid::Column& c : listColumns(t)) EXPECT_TRUE(listed.first().has(c.field)) << c.field.toStdString();
    }
};

TEST_P(FieldTablesTest, EveryMasterComesBackAsItWasStored)
{
    roundTrip(goodsRules());
    roundTrip(partnerRules());
    roundTrip(employeeRules());
    roundTrip(warehouseRules());
    roundTrip(bankRules());
    roundTrip(feeItemRules());
}

TEST(FieldTables, WidthsComeFromTheSchemaAndCaptionsFromTheDialog)
{
    const FieldSpec& barcode = *goodsFields().field(QStringLiteral("SpSN"));
    EXPECT_EQ(barcode.caption(), U("条形码"));
    EXPECT_EQ(barcode.title, U("条形码"));
    EXPECT_EQ(columnWidth(goodsFields().table, barcode.column), 50);
    GoodsInput in;
    in.SpSN = QString(51, QLatin1Char('6'));
    const RuleResult r = checkWidths(goodsFields(), in);
    EXPECT_EQ(r.field, QStringLiteral("SpSN"));
    EXPECT_EQ(r.message, U("条形码不能超过50个字符。"));
    // The command line lists what the list keeps besides the typed fields, and takes the
    // default flag by its own name.
    EXPECT_TRUE(commandLineColumns(partnerFields(), true).contains(QStringLiteral("YsMoney")));
    EXPECT_FALSE(commandLineColumns(partnerFields(), false).contains(QStringLiteral("YsMoney")));
    EXPECT_TRUE(commandLineColumns(employeeFields(), false).contains(QStringLiteral("IsDefault")));
    EXPECT_FALSE(commandLineColumns(employeeFields(), true).contains(QStringLiteral("IsDefault")));
}

INSTANTIATE_ON_BOTH_ENGINES(FieldTablesTest);

} // namespace
