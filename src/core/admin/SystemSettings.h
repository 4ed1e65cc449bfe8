#pragma once
#include "common/RuleResult.h"
#include "session/CompanyRow.h"
#include "db/Database.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace kv { class Tdm; }

namespace kv::admin {

// ---- 企业信息设置: the company row of ZlCompany (CompanyRow, firstCompanyRow) ----
// Saves the trimmed texts into that first row (a first row when there is none; other rows
// unchanged), logs it, and replaces the company information the reports print. Refuses an
// empty name (field "CompanyName") with "企业名称不能为空，这里将作为所有报表的标题信息打印。".
RuleResult saveCompany(Tdm& tdm, const CompanyRow& row);

// ---- 小数点设置: [FloatSet] ----
// "0." followed by one "0" per place (0 to 8).
QString floatFormat(int places);
// The places after the first "." of a format ("0.00" → 2, "0." → 0).
int placesOf(const QString& format);
// Writes PriceSet, CountSet and MoneySet at once (each 0-8), logged. A failed write of
// SysSet.ini is refused with "保存失败，错误信息：" + the reason; nothing changes then.
RuleResult saveFloatFormats(Tdm& tdm, int pricePlaces, int countPlaces, int moneyPlaces);

// ---- 系统参数: [SysSet] ----
// How a control of the tab stores its key.
// Days: a whole number of days from 1 to 365.
enum class ParamKind { Box, InvertedBox, FontSize, Text, Days };
struct SystemParameter {
    QString key;
    QString caption;
    ParamKind kind;
};
// The controls in tab order (the window's table).
const QList<SystemParameter>& systemParameters();
// The font size a text stands for: an integer from 8 to 22, otherwise 8.
int fontSizeFrom(const QString& text);
// The value each key of systemParameters() holds now, as the window shows it ("1"/"0" for
// the boxes as ticked, the text otherwise).
QMap<QString, QString> currentParameters(const Tdm& tdm);
// Writes every key of systemParameters() from the window's values (keys as above; boxes
// "1" ticked), converted as the tab stores them, in one rewrite of the file, and logs it.
// A number of days outside 1-365 is refused with "“<caption>”应为 1 到 365 之间的整数。".
// A failed write is refused with "保存失败，错误信息：" + the reason and changes nothing.
RuleResult saveSystemParameters(Tdm& tdm, const QMap<QString, QString>& values);

// ---- the command line: one key ----
// Refuses unknown keys, password keys (they live in the credentials file), and values a
// key cannot hold (an integer key given text, FontSize outside 8-22, a FloatSet format
// other than "0." and 0-8 zeros, control characters); writes, logs "修改设置 key=value".
RuleResult setSetting(Tdm& tdm, const QString& key, const QString& value);
// Every key of SysSet.ini with its value; password keys show "******" when set.
QList<std::pair<QString, QString>> listSettings(const Tdm& tdm);

} // namespace kv::admin
