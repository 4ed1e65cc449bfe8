#pragma once
#include "masterdata/Deletion.h"
#include "masterdata/RecordRules.h"

#include <QString>
#include <optional>

namespace kv { class Tdm; }

namespace kv::masterdata {

// The fee item dialog's one field.
struct FeeItemInput {
    int ID = 0;   // 0 for a new item
    QString FeeName;
};

// The columns of ZlFeeClass in the order the fee item list shows them.
const MasterFields<FeeItemInput>& feeItemFields();
const MasterRules<FeeItemInput>& feeItemRules();

std::optional<FeeItemInput> loadFeeItem(db::Database& db, int id);
// The ID of the first item of that name; 0 when there is none.
int feeItemIdByName(db::Database& db, const QString& name);

// A name may not be that of another item, in either mode.
RuleResult checkFeeItem(Tdm& dm, FeeItemInput& input, Mode mode, const Answers& answers = {});
// Returns the new ID. Throws db::DbError.
int saveNewFeeItem(Tdm& dm, const FeeItemInput& input);
// Bill lines keep the name they copied. Throws db::DbError.
void saveEditedFeeItem(Tdm& dm, const FeeItemInput& input);

// Income and expense lines keep their own copy of the name, so any item can go.
DeleteRule feeItemDeleteRule();
RuleResult deleteFeeItem(db::Database& db, int id, const Answers& answers = {});

} // namespace kv::masterdata
