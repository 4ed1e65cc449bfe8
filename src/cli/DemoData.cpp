/*
 * Fills an empty account set with a shop's demonstration data in one transaction. A fixed
 * catalogue of shelves and items becomes classes, goods (by the piece and, where perBox is set, by
 * the box) and case units. Partners, staff, warehouses, bank accounts, fee items and opening
 * balances follow. A seeded random generator then walks each day from firstDay to lastDay under a
 * ScopedClock, posting purchases, sales, returns, receipts, payments, advances, fee bills and
 * stock bills through the program's own save and audit rules. A local onHand tally keeps sales and
 * returns within the stock the shop holds.
 */
#include "cli/DemoData.h"
#include "cli/DemoOrders.h"

#include "admin/SystemSettings.h"
#include "app/AppContext.h"
#include "cli/BillInput.h"
#include "cli/CliError.h"
#include "masterdata/ClassTree.h"
#include "db/schema/SetContents.h"
#include "masterdata/BankAccounts.h"
#include "masterdata/Employees.h"
#include "masterdata/FeeItems.h"
#include "masterdata/Goods.h"
#include "masterdata/GoodsUnits.h"
#include "masterdata/Partners.h"
#include "masterdata/ValueLists.h"
#include "masterdata/Warehouses.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "money/AdvanceBills.h"
#include "bills/MoneyRows.h"
#include "money/OpenDocuments.h"
#include "money/OpeningBalances.h"
#include "masterdata/AgreedPrices.h"

#include <QHash>
#include <random>

namespace kv::cli {

namespace {

// ---- the shop's catalogue ----

struct Item {
    const char* brand;
    const char* name;
    const char* model;
    double price;   // purchase price of one unit
};

// perBox also decides what else is made for each item. A box goods record is made when it is
// non-zero, and for the drinks group a case unit is added to the piece record as well.
struct Shelf {
    const char* group;     // top class
    const char* shelf;     // class below it
    const char* unit;
    int perBox;            // units in a box, 0 when the goods are not sold by the box
    QList<Item> items;
};

// The brand before the product's name, without saying twice what they share: 可口可乐 and
// 可乐 make 可口可乐, not 可口可乐可乐.
QString brandedName(const QString& brand, const QString& name)
{
    // Tries the longest prefix of name first, so the largest overlap is dropped. For brand
    // "Sunfresh" and name "fresh juice", k=5 matches and gives "Sunfresh juice". With no overlap,
    // or an empty name, the two are simply joined.
    for (qsizetype k = name.size(); k > 0; --k)
        if (brand.endsWith(name.left(k))) return brand + name.mid(k);
    return brand + name;
}

// Built once, on the first call, as a function-local static. Several shelves share a group string,
// and the class code below then adds that group only once.
const QList<Shelf>& catalogue()
{
    static const QList<Shelf> shelves = {
        {"饮料", "矿泉水", "瓶", 24,
         {{"农夫山泉", "天然水", "380ml", 0.9}, {"农夫山泉", "天然水", "550ml", 1.1}, {"农夫山泉", "天然水", "1.5L", 2.3},
          {"怡宝", "纯净水", "350ml", 0.8}, {"怡宝", "纯净水", "555ml", 1.0}, {"怡宝", "纯净水", "1.555L", 2.2},
          {"百岁山", "天然矿泉水", "348ml", 1.6}, {"百岁山", "天然矿泉水", "570ml", 2.1}, {"景田", "纯净水", "560ml", 1.0},
          {"康师傅", "包装饮用水", "550ml", 0.7}}},
        {"饮料", "茶饮料", "瓶", 15,
         {{"康师傅", "冰红茶", "500ml", 2.2}, {"康师傅", "冰红茶", "1L", 3.5}, {"康师傅", "绿茶", "500ml", 2.2},
          {"统一", "冰红茶", "500ml", 2.2}, {"统一", "绿茶", "500ml", 2.2}, {"东方树叶", "茉莉花茶", "500ml", 3.6},
          {"东方树叶", "乌龙茶", "500ml", 3.6}, {"王老吉", "凉茶", "310ml", 2.6}, {"加多宝", "凉茶", "310ml", 2.6},
          {"小茗同学", "青柠红茶", "480ml", 3.0}}},
        {"饮料", "碳酸饮料", "瓶", 24,
         {{"可口可乐", "可乐", "330ml", 1.9}, {"可口可乐", "可乐", "500ml", 2.3}, {"可口可乐", "可乐", "2L", 5.2},
          {"百事", "可乐", "330ml", 1.8}, {"百事", "可乐", "600ml", 2.3}, {"雪碧", "柠檬味汽水", "330ml", 1.9},
          {"雪碧", "柠檬味汽水", "500ml", 2.3}, {"芬达", "橙味汽水", "500ml", 2.3}, {"元气森林", "苏打气泡水", "480ml", 3.5},
          {"元气森林", "白桃味气泡水", "480ml", 3.5}}},
        {"饮料", "果汁", "瓶", 12,
         {{"汇源", "100%橙汁", "1L", 9.5}, {"汇源", "100%苹果汁", "1L", 9.5}, {"美汁源", "果粒橙", "420ml", 2.6},
          {"美汁源", "果粒橙", "1.25L", 6.2}, {"农夫果园", "混合果蔬汁", "500ml", 3.2}, {"味全", "每日C橙汁", "300ml", 5.8}}},
        {"酒类", "啤酒", "罐", 24,
         {{"青岛", "经典啤酒", "500ml", 3.8}, {"青岛", "经典啤酒", "330ml", 2.6}, {"雪花", "勇闯天涯", "500ml", 3.2},
          {"百威", "啤酒", "500ml", 4.8}, {"燕京", "清爽啤酒", "500ml", 2.6}, {"哈尔滨", "小麦王", "500ml", 3.0},
          {"乌苏", "啤酒", "620ml", 5.5}}},
        {"酒类", "白酒", "瓶", 6,
         {{"牛栏山", "二锅头42度", "500ml", 11.5}, {"红星", "二锅头56度", "500ml", 14.0}, {"洋河", "海之蓝42度", "520ml", 118},
          {"泸州老窖", "特曲52度", "500ml", 268}, {"汾酒", "黄盖玻汾53度", "475ml", 45}, {"古越龙山", "绍兴黄酒五年陈", "500ml", 22}}},
        {"酒类", "葡萄酒", "瓶", 6,
         {{"张裕", "解百纳干红", "750ml", 68}, {"长城", "干红葡萄酒", "750ml", 58}, {"王朝", "半干白葡萄酒", "750ml", 45}}},
        {"休闲食品", "饼干糕点", "袋", 20,
         {{"奥利奥", "夹心饼干", "97g", 4.5}, {"奥利奥", "夹心饼干", "388g", 14.8}, {"康师傅", "3+2苏打饼干", "125g", 4.2},
          {"达利园", "法式软面包", "200g", 8.5}, {"好丽友", "巧克力派", "6枚", 11.8}, {"嘉士利", "早餐饼干", "600g", 10.5},
          {"旺旺", "仙贝", "52g", 4.2}, {"旺旺", "雪饼", "84g", 5.0}}},
        {"休闲食品", "膨化食品", "袋", 20,
         {{"乐事", "原味薯片", "70g", 5.5}, {"乐事", "原味薯片", "135g", 9.5}, {"乐事", "黄瓜味薯片", "70g", 5.5},
          {"上好佳", "鲜虾片", "40g", 2.8}, {"可比克", "番茄味薯片", "60g", 4.0}, {"三只松鼠", "每日坚果", "750g", 79},
          {"洽洽", "香瓜子", "260g", 9.8}, {"良品铺子", "猪肉脯", "100g", 16.8}}},
        {"休闲食品", "糖果巧克力", "袋", 12,
         {{"德芙", "丝滑牛奶巧克力", "43g", 6.5}, {"德芙", "丝滑牛奶巧克力", "252g", 32}, {"士力架", "花生夹心巧克力", "51g", 4.8},
          {"大白兔", "奶糖", "227g", 12.5}, {"阿尔卑斯", "棒棒糖", "10支", 6.0}, {"徐福记", "酥心糖", "500g", 22},
          {"绿箭", "薄荷口香糖", "40粒", 8.5}}},
        {"粮油调味", "大米", "袋", 0,
         {{"金龙鱼", "东北大米", "5kg", 36}, {"金龙鱼", "东北大米", "10kg", 68}, {"福临门", "泰国香米", "5kg", 52},
          {"五常", "稻花香米", "5kg", 78}, {"十月稻田", "长粒香大米", "5kg", 45}}},
        {"粮油调味", "食用油", "桶", 4,
         {{"金龙鱼", "调和油", "5L", 62}, {"金龙鱼", "调和油", "1.8L", 26}, {"鲁花", "花生油", "5L", 138},
          {"鲁花", "花生油", "900ml", 29}, {"福临门", "大豆油", "5L", 55}, {"多力", "葵花籽油", "5L", 79}}},
        {"粮油调味", "调味品", "瓶", 12,
         {{"海天", "生抽", "500ml", 7.8}, {"海天", "生抽", "1.9L", 22}, {"海天", "老抽", "500ml", 8.5},
          {"李锦记", "蚝油", "510g", 12.5}, {"老干妈", "风味豆豉", "280g", 9.8}, {"太太乐", "鸡精", "200g", 8.8},
          {"恒顺", "香醋", "500ml", 6.5}, {"中盐", "精制盐", "400g", 2.0}, {"王守义", "十三香", "45g", 3.5}}},
        {"乳制品", "牛奶", "盒", 24,
         {{"伊利", "纯牛奶", "250ml", 2.6}, {"蒙牛", "纯牛奶", "250ml", 2.5}, {"特仑苏", "纯牛奶", "250ml", 4.6},
          {"光明", "鲜牛奶", "950ml", 13.5}, {"旺仔", "牛奶", "245ml", 3.8}}},
        {"乳制品", "酸奶", "盒", 12,
         {{"安慕希", "希腊风味酸奶", "205g", 4.8}, {"纯甄", "风味酸奶", "200g", 4.5}, {"养乐多", "乳酸菌饮品", "100ml×5", 10.5},
          {"简爱", "原味酸奶", "135g", 5.9}}},
        {"日化用品", "洗发护发", "瓶", 12,
         {{"海飞丝", "去屑洗发露", "400ml", 39}, {"海飞丝", "去屑洗发露", "750ml", 62}, {"潘婷", "乳液修复洗发露", "400ml", 36},
          {"清扬", "男士洗发露", "500ml", 45}, {"飘柔", "家庭护理洗发露", "750ml", 38}, {"舒蕾", "护发素", "400ml", 28}}},
        {"日化用品", "口腔护理", "支", 24,
         {{"高露洁", "全效牙膏", "120g", 13.5}, {"云南白药", "牙膏", "120g", 26}, {"黑人", "超白牙膏", "140g", 12.8},
          {"佳洁士", "牙刷", "3支装", 15.9}, {"舒适达", "抗敏感牙膏", "100g", 29}}},
        {"日化用品", "洗衣用品", "瓶", 6,
         {{"蓝月亮", "深层洁净洗衣液", "1kg", 19.9}, {"蓝月亮", "深层洁净洗衣液", "3kg", 49.9}, {"立白", "洗衣粉", "1.6kg", 16.5},
          {"奥妙", "洗衣凝珠", "52颗", 45}, {"汰渍", "洗衣粉", "1.65kg", 18.9}, {"雕牌", "洗洁精", "1.5kg", 12.5}}},
        {"日化用品", "纸品", "提", 6,
         {{"维达", "抽纸", "130抽×6包", 16.8}, {"清风", "卷纸", "10卷", 22.5}, {"心相印", "手帕纸", "10包", 5.5},
          {"洁柔", "湿巾", "80片", 9.9}}},
    };
    return shelves;
}

// The supplier and customer lists fix the indices used later. The openings use customers 0, 3, 6
// and 9 and suppliers 0 and 4, the advances use the first six customers, and the customer loop's
// modulo rules depend on each entry's position.
const char* const kSuppliers[] = {
    "杭州娃哈哈食品贸易有限公司", "浙江农夫山泉销售有限公司", "康师傅饮品（杭州）有限公司", "统一企业（浙江）商贸有限公司",
    "浙江青岛啤酒销售有限公司", "宝洁（中国）营销有限公司杭州分公司", "益海嘉里（杭州）粮油食品有限公司", "杭州伊利乳业有限责任公司",
    "蒙牛乳业（杭州）有限公司", "上海玛氏食品有限公司", "杭州百事可乐饮料有限公司", "浙江海天调味食品销售有限公司",
};
const char* const kCustomers[] = {
    "文三路好又多便利店", "西湖区百家乐超市", "滨江华联超市长河店", "下沙佳佳乐便利店", "拱墅区邻里生鲜超市",
    "萧山万家福超市", "五常快客便利店", "学军中学小卖部", "紫金港校区教育超市", "九堡客运中心商店",
    "城西银泰生活超市", "古墩路十足便利店", "笕桥天天鲜超市", "闸弄口社区便民店", "留下镇惠民超市",
    "三墩老街副食品店", "转塘美家超市", "临平永辉小店", "富阳春江超市", "建德新安江副食批发部",
    "桐庐众旺超市", "瓜沥百货商店", "西溪湿地游客中心商店", "钱江新城写字楼便利店", "良渚文化村生活馆",
    "北山街茶饮店", "四季青市场小卖部", "杭州东站旅客服务部",
};
// pick(20) over the people, pick(10) over the streets and pick(6) over the districts hard-code
// these array lengths. Changing a list's size means changing those calls too.
const char* const kPeople[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄涛", "周杰", "吴婷",
                               "徐明", "孙丽", "马超", "朱琳", "胡军", "郭倩", "何斌", "林峰", "高洁", "罗晨"};
const char* const kStreets[] = {"文三路", "天目山路", "莫干山路", "江南大道", "延安路", "解放路", "秋涛路", "古墩路", "文一西路", "滨盛路"};
const char* const kDistricts[] = {"西湖区", "拱墅区", "上城区", "滨江区", "萧山区", "余杭区"};

struct Staff {
    const char* name;
    const char* dept;
    const char* sex;
};
// Order matters. Entry 0 becomes the default handler of new bills, and entry 4 signs every stock
// bill. The departments fill the buyers and sellers lists: one buyer and four sellers as listed.
const Staff kStaff[] = {{"张伟", "销售部", "男性"}, {"王芳", "销售部", "女性"}, {"杨磊", "销售部", "男性"}, {"李强", "采购部", "男性"},
                        {"刘洋", "仓储部", "男性"}, {"赵敏", "仓储部", "女性"}, {"陈静", "财务部", "女性"}, {"黄涛", "销售部", "男性"}};

// The catalogue and name tables are plain UTF-8 literals. Every use goes through this conversion
// to QString.
QString u(const char* s) { return QString::fromUtf8(s); }

// An EAN-13 barcode of the Chinese range: 69 and eleven digits, with its check digit.
QString ean13(int n)
{
    // The number is formatted to at least ten digits and cut to its last ten, giving "69" plus ten
    // digits, twelve in all. For n=1, 21000007919 gives "1000007919" and digits "691000007919".
    QString digits = QStringLiteral("69") + QStringLiteral("%1").arg(21000000000LL + qint64(n) * 7919, 10, 10, QLatin1Char('0')).right(10);
    int sum = 0;
    // The EAN-13 check digit is the sum of the digits weighted 1,3,1,3… from the left, made up to
    // a multiple of ten. For "691000007919" the sum is 96, so the check digit is 4 and the code is
    // "6910000079194".
    for (int i = 0; i < 12; ++i) sum += digits[i].digitValue() * (i % 2 ? 3 : 1);
    return digits + QString::number((10 - sum % 10) % 10);
}

// The demo's records are made to pass: a refusal means the catalogue itself is wrong.
void check(const RuleResult& r, const QString& what)
{
    // A RuleResult that converts to true carries a refusal. It stops the whole fill with the
    // record's name and the rule's message, and the fill's transaction is never committed.
    if (r) throw CliError(QStringLiteral("%1：%2").arg(what, r.message));
}

int classId(db::Database& db, const QString& table, const QString& name)
{
    // The newest class of that name is chosen, so a name used at two levels resolves to the one
    // added last. A result of 0 means no class has that name, and the group test below relies on
    // it.
    return newestClassNamed(db, table, name);
}

QString classText(db::Database& db, const QString& table, const QString& name)
{
    return masterdata::classText(classId(db, table, name), name);
}

// Adds the class below parent (0: top level) through the class window's rule.
void addClass(db::Database& db, const QString& table, const QString& name, int parent)
{
    const ClassTreeData tree = ClassTreeData::read(db, table);
    // The parent key is looked up in a fresh read of the tree each time, so classes added just
    // before are found.
    const ClassSelection where = parent == 0 ? ClassSelection::root() : tree.selection(tree.indexOfKey(parent));
    check(AddSubClass(db, table, where, name), name);
}

struct Goods {
    QString code;
    Currency price;
    // box marks a record sold by the box, and shelf indexes catalogue() so later loops can reach
    // the shelf's unit and perBox.
    bool box = false;
    int shelf = 0;
};

} // namespace

DemoCounts fillDemoAccountSet(Tdm& tdm, const DemoOptions& options)
{
    db::Database& db = tdm.con();
    // Refuses a set that already holds goods or bills. The random walk and the onHand tally assume
    // stock and balances start from the openings alone.
    if (db::schema::holdsGoodsOrBills(db))
        throw CliError(QStringLiteral("演示数据只能填入空的账套。"));
    // mt19937 gives the same sequence for the same seed. With the same seed, months and last day
    // on an empty set, the same choices repeat.
    std::mt19937 rng(options.seed);
    // The range includes both 0 and n-1, and n must be at least 1. pick(4) yields 0 to 3.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    const QDate lastDay = options.lastDay.isValid() ? options.lastDay : app::Clock::today();
    // The business spans exactly the requested months and ends on lastDay. With months 3 and a
    // last day on the 15th, the first day is the 16th three months earlier.
    const QDate firstDay = lastDay.addMonths(-options.months).addDays(1);
    // Master data is stamped at 8:30 on the day before the first business day, the same day the
    // opening balances carry. Everything set up therefore predates the first bill.
    app::ScopedClock setUpTime(QDateTime(firstDay.addDays(-1), QTime(8, 30)));
    DemoCounts counts;

    // Every record below shares this transaction and is committed only at the end. A CliError from
    // check, or from anything else, leaves before the commit.
    db::Transaction tx(db);

    // The name every printed form and list carries in its title.
    check(admin::saveCompany(tdm, {QStringLiteral("杭州文三路百货商行"), QStringLiteral("浙江省杭州市西湖区文三路259号"), QStringLiteral("陈静"),
                                   QStringLiteral("0571-88001234"), QStringLiteral("0571-88001235"), QString(), QStringLiteral("310012"),
                                   QString(), QString()}),
          QStringLiteral("企业信息"));

    // ---- one-column lists the goods dialog offers ----
    QSet<QString> brands, models, units;
    for (const Shelf& s : catalogue()) {
        units << u(s.unit);
        // The box unit joins the unit list whenever a shelf sells by the box, because the box
        // goods records below use it.
        if (s.perBox) units << QStringLiteral("箱");
        for (const Item& i : s.items) brands << u(i.brand), models << u(i.model);
    }
    auto fillList = [&](int kind, const QSet<QString>& values) {
        // Sorted so the list values are added in a fixed order. QSet iteration order is
        // unspecified and would otherwise vary from run to run.
        QStringList sorted(values.cbegin(), values.cend());
        sorted.sort();
        for (const QString& v : sorted) check(masterdata::addListValue(db, kind, v), v);
    };
    fillList(2, brands);
    fillList(3, models);
    fillList(6, units);
    fillList(5, {QStringLiteral("现金"), QStringLiteral("银行转账"), QStringLiteral("微信支付"), QStringLiteral("支付宝"), QStringLiteral("月结")});
    fillList(4, {QStringLiteral("赠品入库"), QStringLiteral("报损出库"), QStringLiteral("样品领用")});

    // ---- classes ----
    for (const Shelf& s : catalogue()) {
        // The group is added only when no class of that name exists yet. The shelf is then always
        // added below the group's newest class.
        if (classId(db, QStringLiteral("ZlSpClass"), u(s.group)) == 0) addClass(db, QStringLiteral("ZlSpClass"), u(s.group), 0);
        addClass(db, QStringLiteral("ZlSpClass"), u(s.shelf), classId(db, QStringLiteral("ZlSpClass"), u(s.group)));
    }
    for (const char* c : {"供应商", "零售客户", "批发客户"}) addClass(db, QStringLiteral("ZlCustomClass"), u(c), 0);
    for (const char* c : {"销售部", "采购部", "仓储部", "财务部"}) addClass(db, QStringLiteral("ZlEmployeeClass"), u(c), 0);

    // ---- goods: each item by the piece, most also by the box ----
    QList<Goods> goods;
    // A running counter shared with the case units below, so each ean13 call gets a new n and no
    // two barcodes repeat.
    int barcode = 0;
    for (int si = 0; si < catalogue().size(); ++si) {
        const Shelf& s = catalogue()[si];
        for (const Item& i : s.items) {
            // Each item yields a piece record and, when perBox is non-zero, a box record right
            // after it.
            for (const bool box : {false, true}) {
                if (box && s.perBox == 0) continue;
                masterdata::GoodsInput in;
                in.SpCode = tdm.GetAutoCode(QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), QStringLiteral("S"));
                in.SpName = brandedName(u(i.brand), u(i.name)) + (box ? QStringLiteral("（整箱）") : QString());
                in.SpKg = box ? QStringLiteral("%1×%2").arg(u(i.model)).arg(s.perBox) : u(i.model);
                in.SpPinPai = u(i.brand);
                in.SpDw = box ? QStringLiteral("箱") : u(s.unit);
                in.SpSN = ean13(++barcode);
                // A box costs perBox pieces less 4%, rounded to cents, and sells 18% above that. A
                // piece sells 32% above cost, rounded to one decimal. For a 1.1 piece in boxes of
                // 24: box cost 25.344 becomes 25.34 and sells at 29.9, and the piece sells at
                // 1.452, which rounds to 1.5.
                const Currency price = Currency::fromDouble(box ? i.price * s.perBox * 0.96 : i.price).rounded(2);
                const Currency sale = Currency::fromDouble(price.toDouble() * (box ? 1.18 : 1.32)).rounded(1);
                in.SpPrice = price.toString();
                in.SpOutPrice = sale.toString();
                // The price levels: wholesale, retail (the sale price) and members.
                in.SpPrice1 = Currency::fromDouble(sale.toDouble() * 0.92).rounded(1).toString();
                in.SpPrice2 = sale.toString();
                in.SpPrice3 = Currency::fromDouble(sale.toDouble() * 0.96).rounded(1).toString();
                // These are the stock alarm bounds: 10 to 2000 pieces, or 2 to 200 boxes.
                in.SpLow = box ? QStringLiteral("2") : QStringLiteral("10");
                in.SpHi = box ? QStringLiteral("200") : QStringLiteral("2000");
                in.ClassText = classText(db, QStringLiteral("ZlSpClass"), u(s.shelf));
                check(masterdata::checkGoods(tdm, in, masterdata::Mode::Add), in.SpName);
                // saveNewGoods returns the goods code that the bills refer to. Only the purchase
                // price is kept here, for the priced stock bills.
                goods << Goods{masterdata::saveNewGoods(tdm, in), price, box, si};
            }
        }
    }
    // Counts piece and box records alike, so an item sold both ways counts twice.
    counts.goods = goods.size();
    // The drinks by the bottle are also sold by the case, as a unit of their own, so the
    // stock view and the bills show cases and bottles side by side.
    for (const Goods& g : goods) {
        const Shelf& s = catalogue()[g.shelf];
        // Only piece records of the drinks group that are sold by the box get a case unit. Box
        // records and goods without a perBox are skipped.
        if (g.box || s.perBox == 0 || QString::fromUtf8(s.group) != QStringLiteral("饮料")) continue;
        // The same figures as the box record (cost less 4% to cents, sale 18% above to one
        // decimal), computed in exact Currency arithmetic instead of doubles.
        const Currency casePrice = (g.price * int64_t(s.perBox) * Currency::parse(QStringLiteral("0.96")).value()).rounded(2);
        QList<masterdata::GoodsUnit> units{{QStringLiteral("箱"), QString::number(s.perBox), ean13(++barcode), casePrice.toString(),
                                                 (casePrice * Currency::parse(QStringLiteral("1.18")).value()).rounded(1).toString()}};
        // Checked against the piece unit before saving. The save records the current operator's
        // name.
        check(masterdata::checkGoodsUnits(db, g.code, u(s.unit), QString(), units), g.code);
        check(masterdata::saveGoodsUnits(db, g.code, units, tdm.currentOperator.name), g.code);
    }

    // ---- partners ----
    auto phone = [&] { return QStringLiteral("1%1%2").arg(3 + pick(7)).arg(100000000 + pick(899999999)); };
    auto address = [&] {
        return QStringLiteral("浙江省杭州市%1%2%3号").arg(u(kDistricts[pick(6)]), u(kStreets[pick(10)])).arg(1 + pick(388));
    };
    QStringList suppliers, customers;
    for (const char* name : kSuppliers) {
        masterdata::PartnerInput in;
        in.CusCode = tdm.GetAutoCode(QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), QStringLiteral("K"));
        in.CusName = u(name);
        in.CusMan = u(kPeople[pick(20)]);
        in.CusPhone = QStringLiteral("0571-8%1").arg(1000000 + pick(8999999));
        in.CusAddr = address();
        in.CusBank = QStringLiteral("中国工商银行杭州分行");
        in.CusAccNo = QStringLiteral("1202 0212 09%1").arg(10000000 + pick(89999999));
        in.CusTaxNo = QStringLiteral("91330100%1X").arg(100000000 + pick(899999999));
        in.ClassText = classText(db, QStringLiteral("ZlCustomClass"), QStringLiteral("供应商"));
        check(masterdata::checkPartner(tdm, in, masterdata::Mode::Add), in.CusName);
        suppliers << masterdata::saveNewPartner(tdm, in);
    }
    for (int c = 0; c < int(std::size(kCustomers)); ++c) {
        masterdata::PartnerInput in;
        in.CusCode = tdm.GetAutoCode(QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), QStringLiteral("K"));
        in.CusName = u(kCustomers[c]);
        in.CusMan = u(kPeople[pick(20)]);
        in.CusPhone = phone();
        in.CusAddr = address();
        // c % 5 == 1 makes customers 1, 6, 11, 16, 21 and 26 wholesale. They are classed as such
        // and get 0.95 as CusPrice, while all others get 1.
        const bool wholesale = c % 5 == 1;
        in.CusPrice = wholesale ? QStringLiteral("0.95") : QStringLiteral("1");
        in.ClassText = classText(db, QStringLiteral("ZlCustomClass"), wholesale ? QStringLiteral("批发客户") : QStringLiteral("零售客户"));
        // Wholesale customers buy at the wholesale level, some others as members; the first
        // customer buys on credit up to a limit, every third one on 45 days' terms.
        in.PriceLevel = wholesale ? QStringLiteral("1") : c % 5 == 3 ? QStringLiteral("3") : QStringLiteral("0");
        if (c == 0) in.CreditLimit = QStringLiteral("3000");
        in.CreditDays = c == 0 ? QStringLiteral("30") : c % 3 == 2 ? QStringLiteral("45") : QStringLiteral("0");
        check(masterdata::checkPartner(tdm, in, masterdata::Mode::Add), in.CusName);
        customers << masterdata::saveNewPartner(tdm, in);
    }
    // Prices agreed with the two biggest customers for a few goods.
    for (int c = 0; c < 2; ++c)
        for (int g = 0; g < 4; ++g) {
            // The indices are spread by 7 and 13, giving goods 0, 13, 26 and 39 for customer 0 and
            // 7, 20, 33 and 46 for customer 1. The agreed price is the purchase price plus 15%,
            // rounded to one decimal.
            const Goods& agreed = goods[(c * 7 + g * 13) % goods.size()];
            check(masterdata::setAgreedPrice(tdm, customers[c], agreed.code, QString(),
                                             Currency::fromDouble(agreed.price.toDouble() * 1.15).rounded(1).toString()),
                  QStringLiteral("协议价"));
        }
    counts.partners = suppliers.size() + customers.size();

    // ---- employees, warehouses, bank accounts, fee items ----
    QStringList sellers, buyers;
    for (const Staff& s : kStaff) {
        masterdata::EmployeeInput in;
        in.EmpCode = tdm.GetAutoCode(QStringLiteral("ZlEmployee"), QStringLiteral("EmpCode"), QStringLiteral("E"));
        in.EmpName = u(s.name);
        in.EmpSex = u(s.sex);
        in.EmpPhone = phone();
        in.EmpAddr = address();
        in.EmpInDate = firstDay.addYears(-1 - pick(4)).addDays(pick(300));
        in.ClassText = classText(db, QStringLiteral("ZlEmployeeClass"), u(s.dept));
        // The clerk at the counter, proposed as the handler of every new bill.
        in.makeDefault = &s == &kStaff[0];
        check(masterdata::checkEmployee(tdm, in, masterdata::Mode::Add), in.EmpName);
        masterdata::saveNewEmployee(tdm, in);
        // Membership is by department, and buyers may be empty. Later code reads buyers.value(0,
        // sellers.first()), which falls back to the first seller.
        if (QString::fromUtf8(s.dept) == QStringLiteral("采购部")) buyers << in.EmpName;
        if (QString::fromUtf8(s.dept) == QStringLiteral("销售部")) sellers << in.EmpName;
        ++counts.employees;
    }
    QList<int> warehouses;
    for (const auto& [name, addr, man] : {std::tuple{"总仓库", "浙江省杭州市余杭区仓前街道良睦路1288号", "刘洋"},
                                          std::tuple{"门店仓库", "浙江省杭州市西湖区文三路259号", "赵敏"}}) {
        masterdata::WarehouseInput in;
        in.CKName = u(name);
        in.CKMan = u(man);
        in.CKLinkMan = u(man);
        in.CKPhone = phone();
        in.CKAddr = u(addr);
        // Only the first warehouse is made the default. warehouses keeps both ids in insertion
        // order, main first.
        in.makeDefault = warehouses.isEmpty(); // most goods come and go through the main warehouse
        check(masterdata::checkWarehouse(tdm, in, masterdata::Mode::Add), in.CKName);
        warehouses << masterdata::saveNewWarehouse(tdm, in);
    }
    for (const auto& [name, code, money] : {std::tuple{"中国工商银行杭州文三路支行", "1202021209900012345", "80000"},
                                            std::tuple{"中国建设银行杭州高新支行", "33050161622700000123", "50000"},
                                            std::tuple{"招商银行杭州分行营业部", "571908765410601", "30000"},
                                            std::tuple{"现金", "现金", "5000"}}) {
        masterdata::BankInput in;
        in.BankName = u(name);
        in.BankCode = u(code);
        in.BankMan = QStringLiteral("陈静");
        in.BankAddr = QStringLiteral("浙江省杭州市");
        // The initial money is each account's opening balance. Later payments are capped by what
        // an account holds.
        in.BankInitMoney = u(money);
        check(masterdata::checkBank(tdm, in, masterdata::Mode::Add), in.BankName);
        masterdata::saveNewBank(tdm, in);
    }
    for (const char* fee : {"房租", "水电费", "运输费", "员工工资", "办公用品", "通讯费", "广告宣传费", "废品回收收入"}) {
        masterdata::FeeItemInput in;
        in.FeeName = u(fee);
        check(masterdata::checkFeeItem(tdm, in, masterdata::Mode::Add), in.FeeName);
        masterdata::saveNewFeeItem(tdm, in);
    }

    // The ids come back in bankIds' order. Receipts use only indices 0 to 2, and received advances
    // and income go to index 0.
    const QList<int> banks = money::bankIds(db);
    const QString cashier = QStringLiteral("陈静");
    // Money goes out of the account that holds the most, as a cashier pays, so no account
    // is ever overdrawn.
    auto payingBank = [&] { return money::richestBankId(db); };

    // ---- what partners owed and were owed when the shop started with the program ----
    auto opening = [&](int type, const QString& partner, const char* amount) {
        // Dated the day before firstDay with the set-up cashier. Type 1 is used for customers and
        // type 2 for suppliers below.
        const money::MoneySave saved = money::saveOpening(
            tdm, {QString(), type, firstDay.addDays(-1), cashier, partner, u(amount), QStringLiteral("启用系统前的往来余额")}, true);
        check(saved.result, partner);
    };
    for (const auto& [c, amount] : {std::pair{0, "1280"}, {3, "860.5"}, {6, "2350"}, {9, "415.8"}}) opening(1, customers[c], amount);
    for (const auto& [c, amount] : {std::pair{0, "5620"}, {4, "3180.4"}}) opening(2, suppliers[c], amount);

    // ---- three months of business ----
    // What has been received and not yet sold, by warehouse and goods, so the sales and
    // returns stay within what the shop holds.
    QHash<QString, qint64> onHand;
    // One tally entry per warehouse and goods. Warehouse 2 and code c give the key "2|c".
    auto key = [](int ck, const QString& code) { return QString::number(ck) + QLatin1Char('|') + code; };
    struct Sold {
        QString customer;
        int ck;
        QString code;
        int qty;
    };
    QList<Sold> recentSales;
    const QString admin = tdm.currentOperator.name;

    // Any bill through the command line's input rule, saved and audited like a clerk would.
    auto postBill = [&](TBillType form, const QDate& day, QVariantMap fields, const QVariantList& items, bool audit) {
        const bills::BillKind& kind = bills::billKind(form);
        fields.insert(QStringLiteral("dDate"), app::dateText(day));
        fields.insert(QStringLiteral("lines"), items);
        const InputRecord r{QStringLiteral("演示数据"), 0, fields};
        const bills::SaveResult saved = bills::saveNewBill(tdm, kind, billFromRecord(tdm, kind, r).toBill());
        ++counts.bills;
        if (audit && bills::auditBill(db, kind, saved.billCode, admin) == bills::Outcome::Done) {
            ++counts.audited;
            return true;
        }
        return false;
    };
    // Older bills have been audited; of the last week's, about half are still waiting.
    auto auditsOn = [&](const QDate& day) { return day.daysTo(lastDay) > 6 ? !chance(0.03) : chance(0.5); };

    auto makeBill = [&](TBillType form, const QDate& day, const QString& partner, int ck, const QString& person,
                        const QList<std::pair<QString, int>>& lines, const QString& note) {
        const bills::BillKind& kind = bills::billKind(form);
        QVariantList items;
        // Lines carry only code and quantity, so the prices come from the bill input rule.
        for (const auto& [code, qty] : lines) items << QVariantMap{{QStringLiteral("SpCode"), code}, {QStringLiteral("SpQty"), QString::number(qty)}};
        return postBill(form, day,
                        {{kind.personColumn, person},
                         {kind.partnerColumn, partner},
                         {QStringLiteral("CKid"), QString::number(ck)},
                         {QStringLiteral("GetPay"), form == btCKJH ? QStringLiteral("月结") : QStringLiteral("现金")},
                         {kind.noteColumn, note}},
                        items, auditsOn(day));
    };

    auto restock = [&](const QDate& day, int ck, int minLines, int maxLines, bool opening) {
        const int supplier = pick(suppliers.size());
        QList<std::pair<QString, int>> lines;
        QSet<QString> chosen;
        // The line count is drawn from minLines to maxLines inclusive. Duplicate and skipped picks
        // can leave fewer lines, since only 4n draws are made.
        const int n = minLines + pick(maxLines - minLines + 1);
        for (int attempt = 0; lines.size() < n && attempt < n * 4; ++attempt) {
            const Goods& g = goods[pick(goods.size())];
            if (chosen.contains(g.code)) continue;
            // Outside the opening stock, goods already above 10 boxes or 120 pieces in that
            // warehouse are not reordered.
            if (!opening && onHand.value(key(ck, g.code)) > (g.box ? 10 : 120)) continue;
            chosen << g.code;
            // A box line orders 3 to 12 boxes. A piece line orders 24, 48, 72 or 96 pieces.
            lines << std::pair{g.code, g.box ? 3 + pick(10) : 24 * (1 + pick(4))};
        }
        // Only audited stock can be sold: what an unaudited purchase brings is not there yet.
        if (!lines.isEmpty()
            && makeBill(btCKJH, day, suppliers[supplier], ck, buyers.value(0, sellers.first()), lines,
                        opening ? QStringLiteral("期初备货") : QStringLiteral("补货")))
            for (const auto& [code, qty] : lines) onHand[key(ck, code)] += qty;
    };

    // A receipt or payment settling a partner's open documents in date order: wholly,
    // except now and then the last one only in part; from the advance balance when asked
    // (up to that balance).
    auto settle = [&](const QDate& day, bool sales, const QString& partner, int maxDocs, bool fromAdvance) {
        // Receipts use the sales receipt bill and payments the supplier payment bill. A receipt's
        // limit is effectively unbounded.
        const bills::BillKind& kind = bills::billKind(sales ? btSXSK : btCKFK);
        Currency limit = Currency::fromInt(1000000000);
        // A supplier is paid no more than the account paying holds.
        const int payBank = payingBank();
        // A cash payment is capped by the richest account's balance. When fromAdvance is set, the
        // advance balance replaces any earlier cap. A non-positive cap posts nothing.
        if (!sales && !fromAdvance) {
            limit = money::bankBalance(db, payBank);
            if (limit <= Currency()) return;
        }
        if (fromAdvance) {
            limit = money::advanceBalance(db, kind.advanceBalanceColumn, partner);
            if (limit <= Currency()) return;
        }
        QVariantList items;
        Currency total;
        for (const db::Row& d : money::openDocuments(db, {sales, partner, {}, {}, {}})) {
            if (items.size() >= maxDocs) break;
            // Documents that already carry a claimed amount are skipped.
            if (d.money(QStringLiteral("Claimed")) != Currency()) continue;
            Currency amount = d.money(QStringLiteral("NoPay"));
            // On the last document allowed, or one that would pass the limit, 40% of the time only
            // half is settled, rounded to whole units. An open 415.8 becomes 208.
            if (amount > Currency() && (items.size() + 1 == maxDocs || total + amount > limit) && chance(0.4))
                amount = (amount / Currency::fromInt(2)).rounded(0);
            // The amount is cut to what the limit still allows. When the limit is used up, or an
            // open amount is zero, the loop stops.
            if (total + amount > limit) amount = limit - total;
            if (amount == Currency()) break;
            total = total + amount;
            items << QVariantMap{{QStringLiteral("BusBillCode"), d.text(QStringLiteral("BillCode"))}, {QStringLiteral("ThisGet"), amount.toString()}};
        }
        if (items.isEmpty() || total <= Currency()) return;
        postBill(kind.report, day,
                 {{kind.personColumn, sales ? sellers[pick(sellers.size())] : buyers.value(0, cashier)},
                  {kind.partnerColumn, partner},
                  {QStringLiteral("BankID"), QString::number(sales ? banks[pick(3)] : (pick(3), payBank))},
                  {kind.advanceFlagColumn, fromAdvance},
                  {kind.noteColumn, sales ? QStringLiteral("收货款") : QStringLiteral("付货款")}},
                 items, fromAdvance || auditsOn(day));
    };
    QStringList advanced; // customers who have paid in advance
    // A received advance (type 1) goes into banks[0]. A paid advance is drawn from the richest
    // account.
    auto advanceBill = [&](const QDate& day, int type, const QString& partner, int amount) {
        const money::MoneySave saved = money::saveAdvance(
            tdm, {QString(), type, day, type == 1 ? banks[0] : payingBank(), cashier, partner, QString::number(amount),
                  type == 1 ? QStringLiteral("预收货款") : QStringLiteral("预付货款")},
            true);
        check(saved.result, partner);
        ++counts.bills;
        if (!money::auditAdvance(db, saved.billCode, admin)) ++counts.audited;
    };
    // Income goes into banks[0] and expenses come out of the richest account. Each pair gives a
    // fee name and a whole amount.
    auto feeBill = [&](const QDate& day, bool income, const QList<std::pair<const char*, int>>& fees, const QString& remark) {
        const bills::BillKind& kind = bills::billKind(income ? btSRDJ : btZCDJ);
        QVariantList items;
        for (const auto& [fee, amount] : fees)
            items << QVariantMap{{QStringLiteral("FeeName"), u(fee)}, {QStringLiteral("FeeMoney"), QString::number(amount)}};
        postBill(kind.report, day,
                 {{kind.personColumn, cashier}, {QStringLiteral("BankID"), QString::number(income ? banks[0] : payingBank())},
                  {kind.remarkColumn, remark}},
                 items, auditsOn(day));
    };
    // Goods a warehouse holds at least `qty` of, by the shop's own count.
    auto heldGoods = [&](int ck, int qty, int n) {
        QList<std::pair<QString, int>> out;
        // At most 20n draws, and duplicates are skipped, so fewer than n goods may come back. A
        // box needs only one on hand: heldGoods(ck, 12, 4) asks 12 pieces or 1 box of up to four
        // goods.
        for (int attempt = 0; out.size() < n && attempt < n * 20; ++attempt) {
            const Goods& g = goods[pick(goods.size())];
            const int need = g.box ? qMin(qty, 1) : qty;
            bool taken = false;
            for (const auto& o : out) taken = taken || o.first == g.code;
            if (!taken && onHand.value(key(ck, g.code)) >= need) out << std::pair{g.code, need};
        }
        return out;
    };
    auto stockBill = [&](TBillType form, const QDate& day, const QVariantMap& header, const QList<std::pair<QString, int>>& lines,
                         const QString& qtyColumn, bool priced) {
        QVariantList items;
        for (const auto& [code, qty] : lines) {
            QVariantMap m{{QStringLiteral("SpCode"), code}, {qtyColumn, QString::number(qty)}};
            // Priced lines take each goods record's purchase price.
            if (priced)
                for (const Goods& g : goods)
                    if (g.code == code) m.insert(QStringLiteral("SpPrice"), g.price.toString());
            items << m;
        }
        QVariantMap h = header;
        // Every stock bill is signed by kStaff[4].
        h.insert(bills::billKind(form).personColumn, u(kStaff[4].name));
        // Returns false without posting for an empty line list. It also returns false when the
        // bill is not audited.
        return !lines.isEmpty() && postBill(form, day, h, items, auditsOn(day));
    };

    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
        // Each day's bills are stamped with one time between 9:00:00 and 9:59:59.
        app::ScopedClock clock(QDateTime(day, QTime(9, 0).addSecs(pick(3600))));
        const bool sunday = day.dayOfWeek() == 7;
        // The first day only receives the opening stock: eight purchases for the main warehouse
        // and three for the store. Everything else starts the next day.
        if (day == firstDay) {
            for (int i = 0; i < 8; ++i) restock(day, warehouses[0], 15, 25, true);
            for (int i = 0; i < 3; ++i) restock(day, warehouses[1], 10, 15, true);
            continue;
        }
        // The main warehouse is restocked on Mondays and Thursdays, and the store on Wednesdays.
        if (!sunday && (day.dayOfWeek() == 1 || day.dayOfWeek() == 4)) restock(day, warehouses[0], 8, 15, false);
        if (day.dayOfWeek() == 3) restock(day, warehouses[1], 5, 10, false);

        // Sundays see 1 or 2 sales, other days 3 to 7.
        const int sales = sunday ? 1 + pick(2) : 3 + pick(5);
        for (int s = 0; s < sales; ++s) {
            // 70% of sales leave from the main warehouse.
            const int ck = chance(0.7) ? warehouses[0] : warehouses[1];
            const QString customer = customers[pick(customers.size())];
            QList<std::pair<QString, int>> lines;
            QSet<QString> chosen;
            const int n = 2 + pick(7);
            for (int attempt = 0; lines.size() < n && attempt < 40; ++attempt) {
                const Goods& g = goods[pick(goods.size())];
                const int qty = g.box ? 1 + pick(4) : 1 + pick(24);
                // A sale needs the full quantity on hand: 1 to 4 boxes or 1 to 24 pieces. The
                // tally is reduced as the line is chosen, before the bill exists, so an unaudited
                // sale still holds its stock back.
                if (chosen.contains(g.code) || onHand.value(key(ck, g.code)) < qty) continue;
                chosen << g.code;
                lines << std::pair{g.code, qty};
                onHand[key(ck, g.code)] -= qty;
                recentSales << Sold{customer, ck, g.code, qty};
            }
            if (!lines.isEmpty()) makeBill(btSXCH, day, customer, ck, sellers[pick(sellers.size())], lines, {});
        }
        // Now and then a customer brings something back, or goods go back to a supplier.
        if (!recentSales.isEmpty() && chance(0.12)) {
            // One of the last 60 sales comes back 12% of the time. Its quantity is 1 to half the
            // sold quantity, so selling 5 returns 1 or 2. The stock comes back to the tally only
            // if the return is audited.
            const Sold s = recentSales[recentSales.size() - 1 - pick(std::min<int>(recentSales.size(), 60))];
            const int qty = 1 + pick(std::max(1, s.qty / 2));
            if (makeBill(btSXTH, day, s.customer, s.ck, sellers[pick(sellers.size())], {{s.code, qty}},
                         QStringLiteral("包装破损退货")))
                onHand[key(s.ck, s.code)] += qty;
        }
        // On 5% of days and always on the 22nd, one held goods goes back to a supplier. The tally
        // drops before the bill is made, whatever its audit.
        if (chance(0.05) || day.day() == 22) {
            for (const auto& [code, qty] : heldGoods(warehouses[0], 2, 1)) {
                onHand[key(warehouses[0], code)] -= qty;
                makeBill(btCKTH, day, suppliers[pick(suppliers.size())], warehouses[0], buyers.value(0, sellers.first()),
                         {{code, qty}}, QStringLiteral("临期退回供应商"));
            }
        }

        // Money: customers pay on Fridays, suppliers are paid every other Monday, advances
        // come in mid-month, rent and wages go out, scrap brings a little in.
        const bool firstWeek = firstDay.daysTo(day) < 7;
        // Fridays are receipts. In the first week customers 0 and 3 settle first, followed by four
        // random customers settling 1 to 4 documents each, and one advance customer settling from
        // its advance.
        if (day.dayOfWeek() == 5) {
            // The opening receivables are collected first, one of them in part.
            if (firstWeek)
                for (const int c : {0, 3}) settle(day, true, customers[c], 2, false);
            for (int i = 0; i < 4; ++i) settle(day, true, customers[pick(customers.size())], 1 + pick(4), false);
            if (!advanced.isEmpty()) settle(day, true, advanced[pick(advanced.size())], 2, true);
        }
        // Suppliers are paid on first-week Mondays and on Mondays of even ISO weeks: supplier 0
        // first in week one, then two random suppliers with 1 to 3 documents each.
        if (day.dayOfWeek() == 1 && (firstWeek || day.weekNumber() % 2 == 0)) {
            if (firstWeek) settle(day, false, suppliers[0], 1, false);
            for (int i = 0; i < 2; ++i) settle(day, false, suppliers[pick(suppliers.size())], 1 + pick(3), false);
        }
        if (day.day() == 10) {
            // One of the first six customers pays 2000 to 5000 in advance. A customer can be added
            // more than once, which raises its chance of being drawn on Fridays.
            advanced << customers[pick(6)];
            advanceBill(day, 1, advanced.last(), 1000 * (2 + pick(4)));
        }
        if (day.day() == 16) advanceBill(day, 2, suppliers[pick(suppliers.size())], 3000);
        // The fee days are fixed: rent on the 1st, utilities on the 5th, scrap income on the 15th,
        // wages and freight on the 20th.
        if (day.day() == 1) feeBill(day, false, {{"房租", 6500}}, QStringLiteral("门店月租"));
        if (day.day() == 5) feeBill(day, false, {{"水电费", 800 + pick(400)}, {"通讯费", 199}}, QStringLiteral("上月水电和宽带"));
        if (day.day() == 20) feeBill(day, false, {{"员工工资", 38600}, {"运输费", 300 + pick(500)}}, QStringLiteral("工资和运费"));
        if (day.day() == 15) feeBill(day, true, {{"废品回收收入", 120 + pick(200)}}, QStringLiteral("纸箱回收"));

        // Stock beyond buying and selling: samples in, damaged goods out, the store
        // refilled from the main warehouse, and a count of the store in the last fortnight.
        if (day.day() == 8) {
            QList<std::pair<QString, int>> gifts;
            for (int i = 0; i < 3; ++i) gifts << std::pair{goods[pick(goods.size())].code, 6};
            // Three gifts of 6 each are booked only when all three codes differ. Otherwise that
            // month has none.
            if (gifts[0].first != gifts[1].first && gifts[1].first != gifts[2].first && gifts[0].first != gifts[2].first
                && stockBill(btSPRK, day, {{QStringLiteral("CKid"), QString::number(warehouses[0])}, {QStringLiteral("InOutType"), QStringLiteral("赠品入库")}},
                             gifts, QStringLiteral("SpQty"), true))
                for (const auto& [code, qty] : gifts) onHand[key(warehouses[0], code)] += qty;
        }
        if (day.day() == 18) {
            const auto broken = heldGoods(warehouses[0], 2, 2);
            // Up to two goods are written off, 2 pieces or 1 box each. The tally drops before
            // posting.
            for (const auto& [code, qty] : broken) onHand[key(warehouses[0], code)] -= qty;
            stockBill(btSPCK, day, {{QStringLiteral("CKid"), QString::number(warehouses[0])}, {QStringLiteral("InOutType"), QStringLiteral("报损出库")}},
                      broken, QStringLiteral("SpQty"), true);
        }
        if (day.day() == 12) {
            const auto moved = heldGoods(warehouses[0], 12, 4);
            for (const auto& [code, qty] : moved) onHand[key(warehouses[0], code)] -= qty;
            // Up to four goods (12 pieces or 1 box) leave the main warehouse at once. They reach
            // the store's tally only if the transfer is audited.
            if (stockBill(btCKDB, day, {{QStringLiteral("OutCK"), QString::number(warehouses[0])}, {QStringLiteral("InCK"), QString::number(warehouses[1])}},
                          moved, QStringLiteral("SpQty"), false))
                for (const auto& [code, qty] : moved) onHand[key(warehouses[1], code)] += qty;
        }
        if (day == lastDay.addDays(-8)) {
            // Two of the counted goods come up short.
            QList<std::pair<QString, int>> counted;
            const auto held = heldGoods(warehouses[1], 3, 6);
            for (int i = 0; i < held.size(); ++i) {
                // The first counted goods comes up 1 short and the second 2 short, with the rest
                // as held. Holdings of 24 and 30 count 23 and 28.
                const int n = int(onHand.value(key(warehouses[1], held[i].first))) - (i < 2 ? 1 + i : 0);
                counted << std::pair{held[i].first, n};
            }
            // The tally takes the counted quantities, whatever the count's audit.
            for (const auto& [code, qty] : counted) onHand[key(warehouses[1], code)] = qty;
            stockBill(btKCPD, day, {{QStringLiteral("CKid"), QString::number(warehouses[1])}}, counted, QStringLiteral("SpPDQty"), false);
        }
        // Only the last 200 sales are kept, which bounds the list the returns draw from.
        recentSales.erase(recentSales.begin(), recentSales.end() - std::min<qsizetype>(recentSales.size(), 200));
    }
    // Orders of the last days: delivered, delivered in part, promised, on order.
    const auto [orderBills, orderAudits] =
        addDemoOrders(tdm, {customers, suppliers, sellers.first(), buyers.value(0, sellers.first()), warehouses[0], lastDay});
    counts.bills += orderBills;
    counts.audited += orderAudits;
    // Nothing before this is committed, so a refusal anywhere above leaves no demonstration data
    // behind.
    tx.commit();
    return counts;
}

} // namespace kv::cli
