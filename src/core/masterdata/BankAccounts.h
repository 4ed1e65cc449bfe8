#pragma once
#include "masterdata/Deletion.h"
#include "masterdata/RecordRules.h"

#include <QString>
#include <optional>

namespace kv { class Tdm; }

namespace kv::masterdata {

// The bank account dialog's fields as typed.
struct BankInput {
    int iID = 0;            // 0 for a new account
    QString BankName;
    QString BankCode;
    QString BankMan;
    QString BankAddr;
    QString BankInitMoney;  // opening balance; blank becomes "0"
    QString BankNote;
};

// The columns of ZlBank in the order the bank account list shows them.
const MasterFields<BankInput>& bankFields();
const MasterRules<BankInput>& bankRules();

std::optional<BankInput> loadBank(db::Database& db, int id);

// An account number may not be that of another account, in either mode.
RuleResult checkBank(Tdm& dm, BankInput& input, Mode mode, const Answers& answers = {});
// BankMoney, the running total of audited money bills, is never written here and starts
// at 0. Returns the new iID. Throws db::DbError.
int saveNewBank(Tdm& dm, const BankInput& input);
void saveEditedBank(Tdm& dm, const BankInput& input);

// Accounts named by an income, expense, payment or receipt bill stay.
DeleteRule bankDeleteRule();
RuleResult deleteBank(db::Database& db, int id, const Answers& answers = {});

} // namespace kv::masterdata
