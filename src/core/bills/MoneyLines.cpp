/*
 * Fills the lines of a receipt, payment, income or expense draft from choices made elsewhere, and
 * lists the bank accounts for the drop-downs. fillDocuments checks every chosen document against
 * every line before it writes any cell, then writes each document's figures into one line.
 * fillFeeItem refuses a name already on any line, then copies the fee item's stored name from
 * ZlFeeClass. bankItems reads ZlBank in iID order.
 */
#include "bills/MoneyLines.h"

#include "session/Tdm.h"

namespace kv::money {

namespace {
const QString kDoc = QStringLiteral("BusBillCode");
} // namespace

RuleResult fillDocuments(bills::BillDraft& draft, int index, const QList<db::Row>& documents)
{
    // Nothing is written until every document has been checked. With one document, its own target
    // line `index` is skipped, so choosing again the document that line already holds passes. With
    // several documents, a match on any line refuses.
    for (const db::Row& d : documents) {
        const QString code = d.text(QStringLiteral("BillCode"));
        for (int i = 0; i < draft.lineCount(); ++i)
            if (draft.cell(i, kDoc) == code && (documents.size() > 1 || i != index))
                return RuleResult::refuse(kDoc, QStringLiteral("表格中已存在相同业务单据信息，请重新选择。单号：") + code).atLine(i);
    }
    for (const db::Row& d : documents) {
        // firstEmptyLine is asked again for each document, after the previous one has been
        // written. One document with index -1 also goes to the first empty line.
        const int at = documents.size() == 1 && index >= 0 ? index : draft.firstEmptyLine();
        // Returns mid-loop: the documents written before this point stay in the draft.
        if (at < 0)
            return RuleResult::refuse(kDoc, QStringLiteral("您批量选择的信息条数已超出表格现有的空行数，部份被截断，请在下一张单中录入。"));
        draft.setCell(at, kDoc, d.text(QStringLiteral("BillCode")));
        draft.setCell(at, QStringLiteral("BillType"), d.text(QStringLiteral("BillType")));
        for (const char* c : {"BillMoney", "NotGetMoney", "YMoney", "GetedMoney", "NoPay"})
            draft.setCell(at, QString::fromLatin1(c), d.money(QString::fromLatin1(c)).toString());
        // ThisGet starts as NoPay, the whole open amount.
        draft.setCell(at, QStringLiteral("ThisGet"), d.money(QStringLiteral("NoPay")).toString());
    }
    return RuleResult::ok();
}

RuleResult fillFeeItem(bills::BillDraft& draft, int index, const QString& feeName)
{
    const QString name = feeName.trimmed();
    // A blank name or no line is a no-op that still succeeds.
    if (name.isEmpty() || index < 0) return RuleResult::ok();
    // The loop includes `index` itself, so choosing the fee a line already holds refuses at that
    // line.
    for (int i = 0; i < draft.lineCount(); ++i)
        if (draft.cell(i, QStringLiteral("FeeName")) == name)
            return RuleResult::refuse(QStringLiteral("FeeName"), QStringLiteral("表格中已存在相同的行信息，请重新选择。")).atLine(i);
    auto r = draft.tdm().con().firstRow(QStringLiteral("SELECT FeeName FROM ZlFeeClass WHERE FeeName=:sName"), {{QStringLiteral("sName"), name}});
    // An unknown name leaves the cell unchanged and still returns ok.
    if (r) draft.setCell(index, QStringLiteral("FeeName"), r->text(QStringLiteral("FeeName")));
    return RuleResult::ok();
}

QStringList bankItems(db::Database& db)
{
    QStringList out;
    // For example, iID 3 gives "3)" followed by the name and the code, each closed by ")".
    for (const db::Row& r : db.rows(QStringLiteral("SELECT iID, BankName, BankCode FROM ZlBank ORDER BY iID")))
        out << QStringLiteral("%1)%2)%3").arg(r.integer(QStringLiteral("iID"))).arg(r.text(QStringLiteral("BankName")), r.text(QStringLiteral("BankCode")));
    return out;
}

} // namespace kv::money
