#include "db/schema/TableDef.h"
#include "common/PasswordHash.h"

// The tables of an account set, column by column in the order the program's SELECT *
// readers expect. Lengths are characters.

namespace kv::db::schema {

namespace {

using T = ColumnType;

ColumnDef text(const char* name, int length) { return {QString::fromLatin1(name), T::Text, length, {}}; }
ColumnDef code(const char* name, int length) { return {QString::fromLatin1(name), T::Code, length, {}}; }
ColumnDef money(const char* name, const char* def = "0") { return {QString::fromLatin1(name), T::Money, 0, QString::fromLatin1(def)}; }
ColumnDef floating(const char* name) { return {QString::fromLatin1(name), T::Float, 0, QStringLiteral("0")}; }
ColumnDef boolean(const char* name, bool def = false)
{
    return {QString::fromLatin1(name), T::Boolean, 0, def ? QStringLiteral("TRUE") : QStringLiteral("FALSE")};
}
ColumnDef dateTime(const char* name) { return {QString::fromLatin1(name), T::DateTime, 0, {}}; }
ColumnDef integer(const char* name, const char* def = "") { return {QString::fromLatin1(name), T::Integer, 0, QString::fromLatin1(def)}; }
ColumnDef counter(const char* name) { return {QString::fromLatin1(name), T::Counter, 0, {}}; }

IndexDef index(QStringList columns) { return {std::move(columns), false, false, false}; }
IndexDef unique(QStringList columns) { return {std::move(columns), true, false, false}; }
// Codes read by MAX(code) ... LIKE 'prefix%' (GetBillCode, GetAutoCode).
IndexDef prefixScan(const QString& column) { return {{column}, false, true, false}; }
// Record codes GetAutoCode numbers: the highest of each length.
IndexDef byLength(const QString& column)
{
    IndexDef ix{{column}, false, false, false};
    ix.byLength = true;
    return ix;
}

// A bill header: keyed by BillCode, listed by date and number (the index hands a list its
// first page without sorting the period) and by audit state.
TableDef header(const char* name, QList<ColumnDef> columns, QList<IndexDef> extra = {})
{
    TableDef t{QString::fromLatin1(name), std::move(columns), {QStringLiteral("BillCode")}, {}, {}};
    t.indexes << prefixScan(QStringLiteral("BillCode")) << index({QStringLiteral("dDate"), QStringLiteral("BillCode")})
              << index({QStringLiteral("IsSH")}) << extra;
    return t;
}

// A line table: (BillCode, SH) is the key, and its rows go with their header.
TableDef lines(const char* name, const char* headerName, QList<ColumnDef> columns, QList<IndexDef> extra = {})
{
    return {QString::fromLatin1(name), std::move(columns), {QStringLiteral("BillCode"), QStringLiteral("SH")},
            std::move(extra), QString::fromLatin1(headerName)};
}

TableDef classTree(const char* name)
{
    return {QString::fromLatin1(name),
            {counter("MainID"), integer("ParentID", "0"), text("ClassName", 50)},
            {},
            {index({QStringLiteral("ParentID")})},
            {}};
}

// One-column lists edited by the list dialog; the value is its own key.
TableDef valueList(const char* name, const char* column)
{
    return {QString::fromLatin1(name), {text(column, 50)}, {QString::fromLatin1(column)}, {}, {}};
}

TableDef tradeHeader(const char* name, int codeLength, const char* person, const char* note)
{
    return header(name,
                  {code("BillCode", codeLength), dateTime("dDate"), text(person, 255), code("UnitCode", 255),
                   text("TheUnit", 255), text("UnitAddr", 255), text("UnitPhone", 255), text("UnitMan", 255),
                   text("DBillCode", 255), money("BillMoney"), money("GetedMoney"), money("NotGetMoney"),
                   text(note, 255), boolean("IsSH"), boolean("IsOver"), boolean("IsPrint"), text("OperMan", 255),
                   dateTime("LastDate"), dateTime("InputDate"), integer("CKid"), boolean("IsFp"), text("SHMan", 50),
                   text("FpCode", 50), text("GetPay", 50), money("BillQty")},
                  // A partner's bills of a period (statements, the partner's history) are
                  // read from the first index, which also serves lookups by partner alone.
                  // The reminders count the unsettled bills at every refresh: from the
                  // second the count costs what is open, not the whole history.
                  {index({QStringLiteral("UnitCode"), QStringLiteral("dDate")}),
                   IndexDef{{QStringLiteral("BillCode")}, false, false, false, QStringLiteral("unsettled"), kUnsettled}});
}

TableDef tradeLines(const char* name, const char* headerName)
{
    return lines(name, headerName,
                 {code("BillCode", 255), integer("SH"), code("SpCode", 255), text("SpName", 255), text("SpColor", 50),
                  text("SpKg", 255), text("SpDw", 255), floating("SpQty"), money("SpPrice"), money("JK", "1"),
                  money("JKPrice"), money("SpMoney"), text("SpNote", 255), text("PriceFrom", 50)},
                 {index({QStringLiteral("SpCode")})});
}

TableDef stockHeader(const char* name, const char* person, const char* note, const char* remark, bool withType)
{
    QList<ColumnDef> cols = {code("BillCode", 255), dateTime("dDate"), text(person, 255), text(note, 255),
                             text(remark, 255), boolean("IsSH"), boolean("IsPrint"), text("OperMan", 255),
                             dateTime("InputDate"), dateTime("LastDate"), integer("CKid"), text("SHMan", 50)};
    if (withType) cols << text("InOutType", 50) << money("BillMoney") << money("BillQty");
    return header(name, cols);
}

TableDef stockLines(const char* name, const char* headerName, bool moneyQty)
{
    ColumnDef qty = moneyQty ? money("SpQty") : floating("SpQty");
    return lines(name, headerName,
                 {code("BillCode", 255), integer("SH"), code("SpCode", 255), text("SpName", 255), text("SpColor", 50),
                  text("SpKg", 255), text("SpDw", 255), qty, money("SpPrice"), money("SpMoney"), text("SpNote", 255)},
                 {index({QStringLiteral("SpCode")})});
}

TableDef settleHeader(const char* name, const char* person, const char* note, const char* amount, const char* fromAdvance)
{
    return header(name,
                  {code("BillCode", 255), dateTime("dDate"), text(person, 255), code("UnitCode", 255),
                   text("TheUnit", 255), text(note, 255), money("GetedMoney"), money(amount), text("OperMan", 255),
                   boolean("IsSH"), dateTime("InputDate"), dateTime("LastDate"), text("SHMan", 50), integer("BankID"),
                   text("BankName", 50), text("BankCode", 50), boolean(fromAdvance)},
                  {index({QStringLiteral("UnitCode")}), index({QStringLiteral("BankID")})});
}

TableDef settleLines(const char* name, const char* headerName)
{
    return lines(name, headerName,
                 {code("BillCode", 255), code("BusBillCode", 255), text("BillType", 255), money("ThisGet"),
                  text("GetNote", 255), integer("SH"), money("BillMoney"), money("GetedMoney"), money("NotGetMoney")},
                 {index({QStringLiteral("BusBillCode")})});
}

TableDef feeHeader(const char* name, const char* person, const char* note, const char* remark)
{
    return header(name,
                  {code("BillCode", 255), dateTime("dDate"), text(person, 255), money("BillMoney"), text(note, 255),
                   text(remark, 255), boolean("IsSH"), boolean("IsPrint"), text("OperMan", 255), dateTime("InputDate"),
                   dateTime("LastDate"), text("SHMan", 50), integer("BankID"), text("BankName", 50),
                   text("BankCode", 50)},
                  {index({QStringLiteral("BankID")})});
}

TableDef feeLines(const char* name, const char* headerName)
{
    return lines(name, headerName,
                 {code("BillCode", 255), text("FeeName", 255), money("FeeMoney"), text("FeeNote", 255), integer("SH")});
}

QList<TableDef> buildAccountSet()
{
    QList<TableDef> t;

    // ---- master data ----
    t << classTree("ZlSpClass") << classTree("ZlCustomClass") << classTree("ZlEmployeeClass");
    t << TableDef{QStringLiteral("ZlSpInfo"),
                  {code("SpCode", 50), text("SpName", 50), text("SpKg", 50), integer("ClassID"), text("SpDw", 255),
                   money("SpPrice"), money("SpOutPrice"), text("SpNote", 255), floating("SpCount"),
                   dateTime("InputDate"), dateTime("LastModDate"), text("OperMan", 255), text("SpState", 255),
                   money("SpCosPrice"), floating("SpLow"), floating("SpHi"), text("SpColor", 50),
                   text("SpPinPai", 50), text("SpSN", 50), text("IMCode", 20), money("SpPrice1"), money("SpPrice2"),
                   money("SpPrice3")},
                  {QStringLiteral("SpCode")},
                  {prefixScan(QStringLiteral("SpCode")), byLength(QStringLiteral("SpCode")), index({QStringLiteral("ClassID")}),
                   index({QStringLiteral("SpSN")}), index({QStringLiteral("IMCode")})},
                  {}};
    // Further units of a goods (a pack, a case): a whole number of its base unit SpDw each,
    // with a barcode and prices of their own.
    t << TableDef{QStringLiteral("ZlSpUnit"),
                  {code("SpCode", 50), text("UnitName", 50), integer("UnitRate", "1"), text("UnitSN", 50),
                   money("SpPrice"), money("SpOutPrice"), integer("SH", "0")},
                  {QStringLiteral("SpCode"), QStringLiteral("UnitName")},
                  {index({QStringLiteral("UnitSN")})},
                  {}};
    t << valueList("ZlSpColor", "SpColor") << valueList("ZlSpPinPai", "SpPinPai") << valueList("ZlSpKg", "SpKg")
      << valueList("ZlDW", "DWName") << valueList("ZlMoneyType", "MoneyType") << valueList("ZlInOutType", "ClassName");
    t << TableDef{QStringLiteral("ZlCustom"),
                  {code("CusCode", 50), text("CusName", 50), text("CusMan", 50), text("CusAddr", 50),
                   text("CusPhone", 50), text("CusEmail", 50), text("CusUrl", 50), text("CusFax", 50),
                   text("CusNote", 50), text("CusBank", 255), text("CusAccNo", 255), text("CusTaxNo", 255),
                   text("CusType", 50), text("CusState", 255), dateTime("InputDate"), dateTime("LastModDate"),
                   text("OperMan", 255), money("YsMoney"), money("YfMoney"), money("CusPrice", "1"),
                   integer("ClassID"), text("IMCode", 20), floating("PriceLevel"), money("CreditLimit"),
                   floating("CreditDays")},
                  {QStringLiteral("CusCode")},
                  {prefixScan(QStringLiteral("CusCode")), byLength(QStringLiteral("CusCode")), index({QStringLiteral("ClassID")}),
                   index({QStringLiteral("IMCode")})},
                  {}};
    // Prices agreed with one partner for one goods in one unit (SpDw: the unit's name).
    t << TableDef{QStringLiteral("ZlAgreedPrice"),
                  {code("CusCode", 50), code("SpCode", 50), text("SpDw", 50), money("AgreedPrice"),
                   text("OperMan", 50), dateTime("LastDate")},
                  {QStringLiteral("CusCode"), QStringLiteral("SpCode"), QStringLiteral("SpDw")},
                  {index({QStringLiteral("SpCode")})},
                  {}};
    t << TableDef{QStringLiteral("ZlEmployee"),
                  {code("EmpCode", 50), text("EmpName", 50), text("EmpSex", 50), text("EmpPhone", 50),
                   text("EmpAddr", 50), dateTime("EmpInDate"), text("EmpNote", 50), text("EmpState", 255),
                   text("OperMan", 255), dateTime("InputDate"), dateTime("LastModDate"), integer("ClassID"),
                   boolean("IfDefault"), text("IMCode", 20)},
                  {QStringLiteral("EmpCode")},
                  {prefixScan(QStringLiteral("EmpCode")), byLength(QStringLiteral("EmpCode")), index({QStringLiteral("ClassID")})},
                  {}};
    t << TableDef{QStringLiteral("ZlCKInfo"),
                  {counter("ID"), text("CKName", 50), text("CKMan", 50), text("CKLinkMan", 50), text("CKPhone", 50),
                   text("CKAddr", 50), text("CKNote", 50), dateTime("InputDate"), dateTime("LastDate"),
                   text("OperMan", 50), boolean("IfDefault")},
                  {}, {unique({QStringLiteral("CKName")})}, {}};
    t << TableDef{QStringLiteral("ZlFeeClass"),
                  {counter("ID"), text("FeeName", 255), text("OperMan", 255), dateTime("InputDate")},
                  {}, {index({QStringLiteral("FeeName")})}, {}};
    t << TableDef{QStringLiteral("ZlBank"),
                  {counter("iID"), text("BankName", 50), text("BankCode", 50), text("BankAddr", 50),
                   text("BankMan", 50), money("BankMoney"), money("BankInitMoney"), text("BankNote", 255),
                   text("OperMan", 50), dateTime("InputDate"), dateTime("LastDate")},
                  {}, {index({QStringLiteral("BankCode")})}, {}};

    // ---- goods bills and stock ----
    t << tradeHeader("CKJH", 20, "JhMan", "JhNote") << tradeLines("CKJH_2", "CKJH");
    t << tradeHeader("CKTH", 255, "ThMan", "ThNote") << tradeLines("CKTH_2", "CKTH");
    t << tradeHeader("SXCH", 255, "SXMan", "SXNote") << tradeLines("SXCH_2", "SXCH");
    t << tradeHeader("SXTH", 255, "SXMan", "SXNote") << tradeLines("SXTH_2", "SXTH");
    t << stockHeader("SPRK", "RKMan", "RKNote", "RKRemark", true) << stockLines("SPRK_2", "SPRK", false);
    t << stockHeader("SPCK", "CKMan", "CKNote", "CKRemark", true) << stockLines("SPCK_2", "SPCK", false);
    t << stockHeader("KCPD", "PDMan", "PDNote", "PDRemark", false);
    t << lines("KCPD_2", "KCPD",
               {code("BillCode", 255), integer("SH"), code("SpCode", 255), text("SpName", 255), text("SpKg", 255),
                text("SpDw", 255), text("SpColor", 50), money("SpPDQty"), money("SpSysQty"), floating("SpQty"),
                text("SpNote", 255)},
               {index({QStringLiteral("SpCode")})});
    t << header("CKDB",
                {code("BillCode", 255), dateTime("dDate"), text("DBMan", 255), text("DBNote", 255), boolean("IsSH"),
                 boolean("IsPrint"), text("OperMan", 255), dateTime("InputDate"), dateTime("LastDate"),
                 integer("OutCK"), integer("InCK"), text("SHMan", 50), text("OutCKName", 50), text("InCKName", 50),
                 money("BillMoney"), money("BillQty")});
    t << stockLines("CKDB_2", "CKDB", true);
    // A goods bill line entered in a further unit: the unit, its rate and the quantity and
    // prices as entered. The line row itself holds the quantity in the base unit, so stock
    // and every report read base units; a line in the base unit has no row here. Bill
    // numbers differ between kinds, so (BillCode, SH) names one line of one line table.
    t << TableDef{QStringLiteral("BillUnit"),
                  {code("BillCode", 255), integer("SH"), code("SpCode", 255), text("UnitName", 50),
                   integer("UnitRate", "1"), money("UnitQty"), money("UnitPrice"), money("UnitJKPrice")},
                  {QStringLiteral("BillCode"), QStringLiteral("SH")},
                  {index({QStringLiteral("SpCode"), QStringLiteral("UnitName")})},
                  {}};
    // Orders: a trade header with the day the goods are due and a flag for an order closed
    // by hand; each line counts what the audited bills made from it delivered (SpOutQty,
    // base units). BillOrderLink names the order line a bill line was made from, keyed like
    // BillUnit by the bill line; a bill line made from no order has no row there.
    const auto order = [&](const char* name, const char* lineName, const char* person, const char* note) {
        TableDef h = tradeHeader(name, 255, person, note);
        h.columns << dateTime("DelivDate") << boolean("IsClose");
        TableDef l = tradeLines(lineName, name);
        l.columns << money("SpOutQty");
        t << h << l;
    };
    order("XSDD", "XSDD_2", "SXMan", "SXNote");
    order("CGDD", "CGDD_2", "JhMan", "JhNote");
    t << TableDef{QStringLiteral("BillOrderLink"),
                  {code("BillCode", 255), integer("SH"), code("OrderCode", 255), integer("OrderSH")},
                  {QStringLiteral("BillCode"), QStringLiteral("SH")},
                  {index({QStringLiteral("OrderCode"), QStringLiteral("OrderSH")})},
                  {}};
    t << TableDef{QStringLiteral("StockInfo"),
                  {integer("StockID"), code("SpCode", 255), text("SpName", 255), text("SpColor", 50),
                   text("SpKg", 255), text("SpDW", 255), money("SpCount"), money("SpMoney"), money("SpCosQty")},
                  {QStringLiteral("StockID"), QStringLiteral("SpCode")},
                  {index({QStringLiteral("SpCode")})},
                  {}};

    // ---- money bills ----
    t << settleHeader("SXSK", "SKMan", "SKNote", "SKMoney", "IFYS") << settleLines("SXSK_2", "SXSK");
    t << settleHeader("JHFK", "FKMan", "FKNote", "FKMoney", "IFYF") << settleLines("JHFK_2", "JHFK");
    t << feeHeader("SRDJ", "SRMan", "SRNote", "SRRemark") << feeLines("SRDJ_2", "SRDJ");
    t << feeHeader("ZCDJ", "ZCMan", "ZCNote", "ZCRemark") << feeLines("ZCDJ_2", "ZCDJ");
    t << TableDef{QStringLiteral("YSYFMoney"),
                  {code("BillCode", 50), dateTime("dDate"), text("yyMan", 50), code("CusCode", 50),
                   text("CusName", 50), integer("BillType"), money("yyMoney"), integer("BankID"),
                   text("BankCode", 50), text("BankName", 50), text("yyNote", 50), boolean("ISSH"),
                   text("SHMan", 50), text("OperMan", 50)},
                  {QStringLiteral("BillCode")},
                  {prefixScan(QStringLiteral("BillCode")), index({QStringLiteral("dDate")}),
                   index({QStringLiteral("CusCode")}), index({QStringLiteral("BankID")})},
                  {}};
    // A partner has at most one opening balance, receivable or payable.
    t << TableDef{QStringLiteral("ZlInitMoney"),
                  {code("BillCode", 50), integer("BillType"), dateTime("dDate"), text("InMan", 50),
                   code("UnitCode", 50), text("TheUnit", 50), dateTime("InputDate"), dateTime("LastDate"),
                   text("SHMan", 50), text("InNote", 50), money("BillMoney"), money("GetedMoney"),
                   boolean("IsSH", true), text("OperMan", 50)},
                  {QStringLiteral("BillCode")},
                  {prefixScan(QStringLiteral("BillCode")), unique({QStringLiteral("UnitCode")})},
                  {}};

    // ---- system ----
    // Password and answer hold PasswordHash hashes, not the typed text.
    IndexDef userCodeIgnoringCase{{QStringLiteral("UserCode")}, true, false, true};
    t << TableDef{QStringLiteral("ZlUserInfo"),
                  {text("UserCode", 10), text("UserName", 20), text("UserPassWord", kPasswordHashMaxChars),
                   text("UserNote", 255), integer("UseState", "1"), text("UserWenTi", 50),
                   text("UserDaan", kPasswordHashMaxChars)},
                  {QStringLiteral("UserCode")},
                  {userCodeIgnoringCase},
                  {}};
    // Failed logins in a row per operator (code in lower case) and the lock they earned.
    t << TableDef{QStringLiteral("ZlLoginFail"),
                  {text("UserCode", 10), integer("Failures", "0"), dateTime("LockedUntil")},
                  {QStringLiteral("UserCode")}, {}, {}};
    // Tokens scripts log in with: only the SHA-256 of each is kept (admin/MachineTokens).
    t << TableDef{QStringLiteral("ZlMachineToken"),
                  {counter("ID"), text("UserCode", 10), text("TokenHash", 64), text("CreateMan", 50), dateTime("CreateDate"),
                   dateTime("LastUsed"), integer("UseState", "1")},
                  {},
                  {unique({QStringLiteral("TokenHash")})},
                  {}};
    t << TableDef{QStringLiteral("ZlFunModule"),
                  {integer("MainKey"), integer("UpKey", "0"), text("ModuleEnName", 50), text("ModuleChName", 50),
                   integer("IfForm", "1")},
                  {QStringLiteral("MainKey")}, {}, {}};
    t << TableDef{QStringLiteral("ZlUserModule"),
                  {text("UserCode", 10), integer("MainKey"), integer("UpKey", "0"), text("ModuleEnName", 50),
                   text("ModuleChName", 50), integer("IfForm", "1"), integer("CanPop", "0")},
                  {QStringLiteral("UserCode"), QStringLiteral("MainKey")},
                  {index({QStringLiteral("UserCode"), QStringLiteral("ModuleEnName")})},
                  {}};
    t << TableDef{QStringLiteral("ZlCompany"),
                  {text("CompanyName", 100), text("CompanyAddr", 255), text("CompanyMan", 50),
                   text("CompanyPhone", 50), text("CompanyFax", 50), text("CompanyEMail", 100), text("CompanyYB", 20),
                   text("CompanyURL", 255), text("CompanyNote", 255)},
                  {}, {}, {}};
    t << TableDef{QStringLiteral("SysLog"),
                  {counter("iID"), dateTime("dDate"), text("sUserName", 50), text("sNote", 50)},
                  {}, {index({QStringLiteral("dDate")})}, {}};
    // The last bill number a server handed out per prefix and day ("JH.20150312-").
    t << TableDef{QStringLiteral("BillCodeSeq"), {text("CodeBase", 50), integer("LastNo", "0")}, {QStringLiteral("CodeBase")}, {}, {}};
    // The retail counter: a cashier's shift and the bills sold or taken back in it, with
    // how each was paid. The bills themselves are ordinary sales and returns.
    t << TableDef{QStringLiteral("ZlCounterShift"),
                  {counter("ID"), text("UserCode", 10), text("UserName", 50), dateTime("OpenTime"), dateTime("CloseTime"),
                   money("CountedCash"), money("ExpectedCash"), {QStringLiteral("ShiftReport"), T::Memo, 0, {}}},
                  {}, {index({QStringLiteral("UserCode")})}, {}};
    t << TableDef{QStringLiteral("ZlCounterSale"),
                  {counter("ID"), integer("ShiftID"), code("BillCode", 50), boolean("IsReturn"), money("BillMoney"),
                   money("PayCash"), money("PayWechat"), money("PayAlipay"), money("PayCard"), money("Tendered"),
                   money("ChangeMoney"), text("Receipts", 255), dateTime("dDate")},
                  {}, {index({QStringLiteral("ShiftID")}), unique({QStringLiteral("BillCode")})}, {}};
    t << TableDef{QStringLiteral("SysVersion"),
                  {integer("SchemaVersion"), dateTime("CreateDate")},
                  {QStringLiteral("SchemaVersion")}, {}, {}};
    return t;
}

} // namespace

const QList<TableDef>& accountSetTables()
{
    static const QList<TableDef> tables = buildAccountSet();
    return tables;
}

const QList<TableDef>& catalogTables()
{
    // DBPwd holds a PasswordHash hash of the account-set password.
    static const QList<TableDef> tables = {
        TableDef{QStringLiteral("MultiDBTable"),
                 {text("DBName", 63), text("DBData", 30), text("DBPwd", kPasswordHashMaxChars), text("DBNote", 255)},
                 {QStringLiteral("DBName")}, {}, {}},
    };
    return tables;
}

} // namespace kv::db::schema
