#include "bills/BillKind.h"

#include <stdexcept>

namespace kv::bills {

namespace {

QString s(const char* text) { return QString::fromLatin1(text); }
QString u(const char* text) { return QString::fromUtf8(text); }

BillKind record(const char* table, int billType, const char* prefix, const char* kindText, const char* name, const char* menuItem,
                const char* listClass, const char* entryClass, const char* person, const char* note, const char* partner,
                const char* partnerName)
{
    BillKind k;
    k.code = s(table);
    k.recordType = billType;
    k.listClass = s(listClass);
    k.entryClass = s(entryClass);
    k.prefix = s(prefix);
    k.kindText = s(kindText);
    k.name = u(name);
    k.menuItem = s(menuItem);
    k.personColumn = s(person);
    k.noteColumn = s(note);
    k.partnerColumn = s(partner);
    k.partnerNameColumn = s(partnerName);
    // The first of each pair is the customers' (receipts, receivables), the second the suppliers'.
    k.partnerSide = billType == 1 ? PartnerSide::Customer : PartnerSide::Supplier;
    return k;
}

// An advance receipt raises the customer's advance balance and brings the money into the
// account; an advance payment raises the supplier's and takes it out. The partner comes
// first: its refusal (the balance spent) is the one the clerk can act on.
BillKind advance(int billType, const char* prefix, const char* kindText, const char* name, const char* menuItem, const char* listClass,
                 const char* balance, int bankSign, const char* bankLabel)
{
    BillKind k = record("YSYFMoney", billType, prefix, kindText, name, menuItem, listClass, "TfrmYsYfMoneyBill", "yyMan", "yyNote",
                        "CusCode", "CusName");
    BalancePosting partner;
    partner.table = s("ZlCustom");
    partner.column = s(balance);
    partner.keyColumn = s("CusCode");
    partner.keySource = s("CusCode");
    partner.amount = s("yyMoney");
    partner.floorZero = true;
    BalancePosting bank;
    bank.table = s("ZlBank");
    bank.column = s("BankMoney");
    bank.keyColumn = s("iID");
    bank.keySource = s("BankID");
    bank.amount = s("yyMoney");
    bank.sign = bankSign;
    k.balances = {partner, bank};
    k.bankLabel = u(bankLabel);
    k.bankNoteColumn = k.noteColumn;
    return k;
}

// Opening balances move nothing themselves: receipts and payments settle them.
QList<BillKind> buildRecords()
{
    return {advance(1, "RS.", "RS", "预收款单", "mmYs", "TfrmYsYfMoney", "YsMoney", +1, "预收款项"),
            advance(2, "RF.", "RF", "预付款单", "mmYf", "TfrmRfMoney", "YfMoney", -1, "预付款项"),
            record("ZlInitMoney", 1, "YS.", "YS", "期初应收款", "mmYsMoney", "TfrmYsMoney", "TfrmEditInitMoney", "InMan", "InNote",
                   "UnitCode", "TheUnit"),
            record("ZlInitMoney", 2, "YF.", "YF", "期初应付款", "mmYfMoney", "TfrmYfMoney", "TfrmEditInitMoney", "InMan", "InNote",
                   "UnitCode", "TheUnit")};
}

} // namespace

const QList<BillKind>& recordKinds()
{
    static const QList<BillKind> kinds = buildRecords();
    return kinds;
}

const BillKind* recordKind(const QString& kindText)
{
    for (const BillKind& k : recordKinds())
        if (k.kindText.compare(kindText.trimmed(), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

const BillKind& recordKind(const QString& table, int billType)
{
    for (const BillKind& k : recordKinds())
        if (k.code == table && k.recordType == billType) return k;
    throw std::invalid_argument(("no record kind " + table + " " + QString::number(billType)).toStdString());
}

QList<const BillKind*> postingKinds()
{
    QList<const BillKind*> out;
    for (const BillKind& k : billKinds()) out << &k;
    for (const BillKind& k : recordKinds()) out << &k;
    return out;
}

} // namespace kv::bills
