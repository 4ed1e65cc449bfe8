/*
 * Tests the goods class tree on both engines: reading ZlSpClass into a tree under a synthetic
 * root, and the add-same-level, add-subclass, modify and delete commands with their refusals. Each
 * test inserts rows through addClass and addGoods, then reads the state back through classes() or
 * through tree() and select(). Those two re-read the table on every call, so a selection always
 * reflects the current rows. Every command takes a ClassSelection, and its kind (None, Root or
 * Class) decides the refusal messages before the name is looked at. The tests also check that
 * vanished rows and dropped tables surface as db::DbError, and that only the program's table names
 * are accepted.
 */
#include "masterdata/ClassTree.h"

#include "DbFixture.h"

#include <functional>
#include <gmock/gmock.h>

using namespace kv;

namespace {

// Shorthand for decoding the UTF-8 Chinese literals the tests store and compare against.
QString U(const char* s) { return QString::fromUtf8(s); }

class ClassTreeTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Stops when the base setup failed or skipped this engine, so nothing runs against a
        // database that setup did not make ready.
        if (HasFatalFailure() || IsSkipped()) return;
        createClassTablesUntilSchemaLands();
    }

    // FIXTURE ONLY: until the account-set schema creates them, the goods class table and the
    // goods table are made here with just the columns the class operations touch.
    void createClassTablesUntilSchemaLands()
    {
        // Probes for the table. If the count succeeds the table exists and is left alone; a
        // DbError means it is missing and falls through to creation.
        try {
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZlSpClass"));
            return;
        } catch (const db::DbError&) {
        }
        // The dialect supplies the identity and text column types, so one script creates the same
        // tables on both engines.
        const db::Dialect& d = db().dialect();
        db().execScript(QStringLiteral("CREATE TABLE ZlSpClass (MainID %1, ParentID INTEGER DEFAULT 0, ClassName %2);"
                                       "CREATE TABLE ZlSpInfo (SpCode %3 PRIMARY KEY, SpName %2, ClassID INTEGER)")
                            .arg(d.identity(), d.text(50), d.text(20)));
    }

    int addClass(const QString& name, int parent)
    {
        // The class is inserted without MainID; the generated key is read back so tests can use it
        // as a parent or as a goods ClassID.
        db().exec(QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (:p, :n)"), {{"p", parent}, {"n", name}});
        return int(db().lastInsertId(QStringLiteral("ZlSpClass"), QStringLiteral("MainID")));
    }

    void addGoods(const QString& code, int classId)
    {
        // The code serves as both SpCode and SpName; only ClassID matters to the delete rule.
        db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID) VALUES (:c, :c, :k)"), {{"c", code}, {"k", classId}});
    }

    // (ParentID, ClassName) of every class, in MainID order.
    QStringList classes()
    {
        QStringList out;
        // Each row becomes "ParentID:ClassName", for example "0:食品" for a top-level class. MainID
        // order is insertion order, so expected lists follow the order of the calls.
        for (const db::Row& r : db().rows(QStringLiteral("SELECT ParentID, ClassName FROM ZlSpClass ORDER BY MainID")))
            out << QStringLiteral("%1:%2").arg(r.integer("ParentID")).arg(r.rawText("ClassName"));
        return out;
    }

    ClassTreeData tree() { return ClassTreeData::read(db(), QStringLiteral("ZlSpClass")); }
    ClassSelection select(int key) { const ClassTreeData t = tree(); return t.selection(t.indexOfKey(key)); }

    const QString m_table = QStringLiteral("ZlSpClass");
};

// Tools is inserted between drink and juice, yet the root's children stay food then tools. The
// tree holds five nodes: the four classes plus the root "所有类别". A top-level class reports
// parentKey 0, the root index gives a Root selection, and index -1 gives None.
TEST_P(ClassTreeTest, LoadsClassesUnderTheirParentsInMainIdOrder)
{
    const int food = addClass(U("食品"), 0);
    const int drink = addClass(U("饮料"), food);
    const int tools = addClass(U("工具"), 0);
    const int juice = addClass(U("果汁"), drink);

    const ClassTreeData t = tree();
    ASSERT_EQ(t.size(), 5);
    EXPECT_EQ(t.node(ClassTreeData::kRoot).record.ClassName, U("所有类别"));
    const auto names = [&](int index) {
        QStringList out;
        for (int c : t.node(index).children) out << t.node(c).record.ClassName;
        return out;
    };
    EXPECT_EQ(names(ClassTreeData::kRoot), QStringList({U("食品"), U("工具")}));
    EXPECT_EQ(names(t.indexOfKey(food)), QStringList({U("饮料")}));
    EXPECT_EQ(names(t.indexOfKey(drink)), QStringList({U("果汁")}));

    const ClassSelection s = t.selection(t.indexOfKey(juice));
    EXPECT_EQ(s.kind, ClassSelection::Kind::Class);
    EXPECT_EQ(s.key, juice);
    EXPECT_EQ(s.text, U("果汁"));
    EXPECT_EQ(s.parentKey, drink);
    EXPECT_EQ(t.selection(t.indexOfKey(tools)).parentKey, 0);
    EXPECT_EQ(t.selection(ClassTreeData::kRoot).kind, ClassSelection::Kind::Root);
    EXPECT_EQ(t.selection(-1).kind, ClassSelection::Kind::None);
}

// After the update a and b name each other as parent. Reading in MainID order meets a before its
// parent b is placed, so a hangs under the root and b under a; no class is lost to the cycle.
TEST_P(ClassTreeTest, ClassWhoseParentComesLaterHangsUnderTheRoot)
{
    const int a = addClass(U("甲"), 0);
    const int b = addClass(U("乙"), a);
    db().exec(QStringLiteral("UPDATE ZlSpClass SET ParentID = :b WHERE MainID = :a"), {{"a", a}, {"b", b}});

    const ClassTreeData t = tree();
    EXPECT_EQ(t.node(t.indexOfKey(a)).parent, ClassTreeData::kRoot);
    EXPECT_EQ(t.node(t.indexOfKey(b)).parent, t.indexOfKey(a));
}

// A same-level class takes the selection's parentKey. Selecting drink (parent food) puts 零食 under
// food; selecting food (parent 0) puts 日用品 at the top.
TEST_P(ClassTreeTest, AddSameLevelClassBesideTheSelection)
{
    const int food = addClass(U("食品"), 0);
    const int drink = addClass(U("饮料"), food);

    EXPECT_TRUE(AddSameLevelClass(db(), m_table, select(drink), U("零食")).isOk());
    EXPECT_TRUE(AddSameLevelClass(db(), m_table, select(food), U("日用品")).isOk());
    EXPECT_EQ(classes(), QStringList({U("0:食品"), QStringLiteral("%1:饮料").arg(food), QStringLiteral("%1:零食").arg(food), U("0:日用品")}));
}

// A class selection with empty text gets the same refusal as no selection. The root is refused
// with a hint to add a subclass instead.
TEST_P(ClassTreeTest, AddSameLevelClassRefusals)
{
    const int food = addClass(U("食品"), 0);
    struct Case { ClassSelection selection; const char* message; };
    const Case cases[] = {
        {ClassSelection::none(), "请选中一个同级的分类。"},
        {ClassSelection::ofClass(food, QString(), 0), "请选中一个同级的分类。"},
        {ClassSelection::root(), "当前选中的已是项级分类。。。请新增下级分类"},
    };
    for (const Case& c : cases) {
        // The selection is refused before the name matters, so a window asks for none.
        EXPECT_EQ(classSelectionRefusal(ClassCommand::AddSameLevel, c.selection).message, U(c.message));
        const RuleResult r = AddSameLevelClass(db(), m_table, c.selection, U("甲"));
        EXPECT_TRUE(r.refused());
        EXPECT_EQ(r.message, U(c.message));
    }
    // No case inserted anything; only food remains.
    EXPECT_EQ(classes().size(), 1);
}

// A subclass goes under the selected key, or under ParentID 0 for the root. A whitespace-only name
// is refused without a message and adds no row.
TEST_P(ClassTreeTest, AddSubClassUnderTheSelectionOrTheRoot)
{
    const int food = addClass(U("食品"), 0);

    EXPECT_TRUE(AddSubClass(db(), m_table, select(food), U("饮料")).isOk());
    EXPECT_TRUE(AddSubClass(db(), m_table, ClassSelection::root(), U("工具")).isOk());
    const RuleResult blank = AddSubClass(db(), m_table, ClassSelection::root(), U("   "));
    EXPECT_TRUE(blank.refused());
    EXPECT_TRUE(blank.message.isEmpty()); // nothing to do, nothing to tell
    EXPECT_EQ(classes(), QStringList({U("0:食品"), QStringLiteral("%1:饮料").arg(food), U("0:工具")}));

    EXPECT_EQ(AddSubClass(db(), m_table, ClassSelection::none(), U("甲")).message, U("请选中一个分类。"));
}

// Quotes, a semicolon and a comment marker come back unchanged and the table survives, so the name
// reaches the database as data.
TEST_P(ClassTreeTest, NamesAreStoredAsTyped)
{
    EXPECT_TRUE(AddSubClass(db(), m_table, ClassSelection::root(), U("O'Neil's \"best\"; DROP TABLE ZlSpClass --")).isOk());
    EXPECT_EQ(classes(), QStringList({U("0:O'Neil's \"best\"; DROP TABLE ZlSpClass --")}));
}

// A name that matches after trimming, or an empty one, is a silent refusal; a real change, even
// one containing a quote, is written.
TEST_P(ClassTreeTest, ModifyClassRenamesOnlyWhenTheNameChanges)
{
    const int food = addClass(U("食品"), 0);

    for (const char* same : {" 食品 ", ""}) {
        const RuleResult r = ModifyClass(db(), m_table, select(food), U(same));
        EXPECT_TRUE(r.refused());
        EXPECT_TRUE(r.message.isEmpty());
    }
    EXPECT_TRUE(ModifyClass(db(), m_table, select(food), U("食'品")).isOk());
    EXPECT_EQ(classes(), QStringList({U("0:食'品")}));

    EXPECT_EQ(ModifyClass(db(), m_table, ClassSelection::none(), U("甲")).message, U("请选择一个要修改的分类"));
    EXPECT_EQ(ModifyClass(db(), m_table, ClassSelection::root(), U("甲")).message, U("顶级分类，不能修改。。。"));
}

// Food has both a child and goods, and the child rule is reported first. Drink has only goods, so
// it hits the in-use rule. Once the goods are gone, the child and then the parent delete cleanly.
TEST_P(ClassTreeTest, DeleteReportsTheChildRuleBeforeTheInUseRule)
{
    const int food = addClass(U("食品"), 0);
    const int drink = addClass(U("饮料"), food);
    addGoods(QStringLiteral("S00001"), food);
    addGoods(QStringLiteral("S00002"), drink);
    const QString goods = QStringLiteral("ZlSpInfo");

    QStringList refusals;
    for (const ClassSelection& s : {select(food), select(drink), ClassSelection::none(), ClassSelection::root()})
        refusals << DeleteClass(db(), m_table, goods, s).message;
    EXPECT_EQ(refusals, QStringList({U("该类别下有子类，请删除子类再删除该类别。"), U("该类别已经被相关的资料表引用，请删除相关的资料。"),
                                     U("请选中一个待删除的分类。"), U("顶级分类不能删除。")}));
    EXPECT_EQ(classes().size(), 2);

    db().exec(QStringLiteral("DELETE FROM ZlSpInfo"));
    EXPECT_TRUE(DeleteClass(db(), m_table, goods, select(drink)).isOk());
    EXPECT_TRUE(DeleteClass(db(), m_table, goods, select(food)).isOk());
    EXPECT_TRUE(classes().isEmpty());
}

// MainID 999 is not in the table. Modify and delete must throw with a refresh message; returning
// normally hits ADD_FAILURE.
TEST_P(ClassTreeTest, ClassRemovedMeanwhileIsAnErrorNotClaimedDone)
{
    const ClassSelection gone = ClassSelection::ofClass(999, U("旧类"), 0);
    for (const auto& op : std::initializer_list<std::function<void()>>{
             [&] { ModifyClass(db(), m_table, gone, U("新名")); }, [&] { DeleteClass(db(), m_table, QStringLiteral("ZlSpInfo"), gone); }}) {
        try {
            op();
            ADD_FAILURE() << "no error";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), U("该分类已不存在，请刷新后再试。"));
        }
    }
}

// CASCADE is used on the non-SQLite engine to drop the table with its dependent objects. Each of
// the four operations must then throw, and every message must name the table (compared in lower
// case).
TEST_P(ClassTreeTest, DatabaseErrorsReachTheCaller)
{
    const int food = addClass(U("食品"), 0);
    const ClassSelection selected = select(food);
    db().exec(db().isSqlite() ? QStringLiteral("DROP TABLE ZlSpClass") : QStringLiteral("DROP TABLE ZlSpClass CASCADE"));

    QStringList errors;
    for (const auto& op : std::initializer_list<std::function<void()>>{
             [&] { AddSubClass(db(), m_table, selected, U("甲")); }, [&] { ModifyClass(db(), m_table, selected, U("乙")); },
             [&] { DeleteClass(db(), m_table, QStringLiteral("ZlSpInfo"), selected); }, [&] { ClassTreeData::read(db(), m_table); }}) {
        try {
            op();
        } catch (const db::DbError& e) {
            errors << e.message();
        }
    }
    ASSERT_EQ(errors.size(), 4);
    for (const QString& e : errors) EXPECT_THAT(e.toLower().toStdString(), ::testing::HasSubstr("zlspclass"));
}

// Table names are checked against a known set. An injected statement, or SysLog as the referring
// table, throws std::invalid_argument; lookups ignore case and return the canonical spelling.
TEST_P(ClassTreeTest, OnlyTheProgramsTablesAreAccepted)
{
    EXPECT_THROW(AddSubClass(db(), QStringLiteral("ZlSpClass; DELETE FROM ZlSpInfo"), ClassSelection::root(), U("甲")), std::invalid_argument);
    EXPECT_THROW(DeleteClass(db(), m_table, QStringLiteral("SysLog"), ClassSelection::root()), std::invalid_argument);
    EXPECT_NO_THROW(ClassTreeData::read(db(), QStringLiteral("zlspclass")));
    EXPECT_EQ(classTableName(QStringLiteral("ZLCUSTOMCLASS")), QStringLiteral("ZlCustomClass"));
    EXPECT_EQ(referringTableName(QStringLiteral("zlemployee")), QStringLiteral("ZlEmployee"));
}

INSTANTIATE_ON_BOTH_ENGINES(ClassTreeTest);

} // namespace
