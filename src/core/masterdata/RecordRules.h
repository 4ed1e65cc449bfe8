#pragma once
#include "common/RuleResult.h"
#include "db/Database.h"
#include "masterdata/MasterFields.h"

#include <QString>
#include <functional>
#include <optional>

namespace kv { class Tdm; }

namespace kv::masterdata {

// Whether a record dialog adds a record or changes one.
enum class Mode { Add, Edit };

// The checks of the master records return a kv::RuleResult: a refusal names the column of
// the field that gets the focus; a question (disabling a record, a repeated barcode) names
// the field too, which keeps the focus when the answer is No.
RuleResult askAbout(const QString& field, const QString& key, const QString& question);

// The key of the question before a record is disabled.
inline const QString kAskDisable = QStringLiteral("disable");

// A number typed into a field: blank becomes blankValue (and the field shows it), anything
// else that is not a plain number is refused with "<caption>必须是数字。", a number beyond
// Currency's range with the caption and currencyRangeText().
RuleResult checkNumber(QString& text, const QString& field, const QString& caption, const QString& blankValue = QStringLiteral("0"));

// The class of a record as its dialog shows it, "3)饮料": blank is refused with
// blankMessage; a class that no longer exists with "所属类别已不存在，请重新选择。".
RuleResult checkClass(db::Database& db, const QString& classTable, const QString& classText, const QString& field,
                      const QString& blankMessage);

// Whether a row of table other than the one keyed exceptKey in keyColumn holds value in
// column. Table and column names come from the callers' own lists.
bool valueTaken(db::Database& db, const QString& table, const QString& column, const QString& value,
                const QString& keyColumn = {}, const QVariant& exceptKey = {});

Stamp stampOf(const Tdm& dm);

// What the record dialogs and the command line do with one kind of master record: its
// field table and its rules. load finds a record by its key as text (a code, or the
// counter); saveNew returns the key of the stored record as text.
template <class I>
struct MasterRules {
    const MasterFields<I>& fields;
    std::function<std::optional<I>(Tdm&, const QString& key)> load;
    std::function<RuleResult(Tdm&, I&, Mode, const Answers&)> check;
    std::function<QString(Tdm&, const I&)> saveNew;
    std::function<void(Tdm&, const I&)> saveEdited;
};

} // namespace kv::masterdata
