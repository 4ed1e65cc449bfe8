#pragma once
#include "masterdata/Conditions.h"
#include "masterdata/Deletion.h"
#include "masterdata/RecordRules.h"

#include <QString>
#include <optional>

namespace kv { class Tdm; }

namespace kv::masterdata {

// The partner (customer and supplier) record dialog's fields as typed.
struct PartnerInput {
    QString CusCode;
    QString CusName;
    QString IMCode;      // shown only; a save stores shortCode(CusName)
    QString CusMan;
    QString CusPhone;
    QString CusFax;
    QString CusAddr;
    QString CusEmail;
    QString CusUrl;
    QString CusBank;
    QString CusAccNo;
    QString CusTaxNo;
    QString CusNote;
    QString CusState = QStringLiteral("启用");
    QString CusPrice;    // discount factor; blank becomes "1"
    QString ClassText;   // "MainID)ClassName"
    QString PriceLevel;  // the goods' price level (1 to 3) the customer buys at; blank or 0 for none
    QString CreditLimit; // 信用额度; blank or 0 for none
    QString CreditDays;  // 账期 in days after a bill's date; blank or 0 for none
};

// The columns of ZlCustom in the order the partner list shows them.
const MasterFields<PartnerInput>& partnerFields();
const MasterRules<PartnerInput>& partnerRules();

std::optional<PartnerInput> loadPartner(db::Database& db, const QString& code);

// The checks of the partner dialog in their order; a blank discount becomes "1". Asks
// before disabling the partner (kAskDisable).
RuleResult checkPartner(Tdm& dm, PartnerInput& input, Mode mode, const Answers& answers = {});

// Inserts a checked partner with advance balances 0 and returns its code (GetAutoCode
// "K" when AutoCusCode is 1). Throws db::DbError.
QString saveNewPartner(Tdm& dm, const PartnerInput& input);
// Leaves the advance balances alone. Throws db::DbError, also when the row is gone.
void saveEditedPartner(Tdm& dm, const PartnerInput& input);

// Partners named by a trade bill, a receipt or a payment cannot be deleted.
DeleteRule partnerDeleteRule();
RuleResult deletePartner(db::Database& db, const QString& code, const Answers& answers = {});

} // namespace kv::masterdata
