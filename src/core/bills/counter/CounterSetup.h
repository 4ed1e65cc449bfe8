#pragma once
#include "app/Settings.h"
#include "common/RuleResult.h"
#include "db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace kv::bills {

// The ways a counter customer pays, in the order the payment dialog offers them.
enum class PayMethod { Cash, Wechat, Alipay, Card };
inline constexpr PayMethod kPayMethods[] = {PayMethod::Cash, PayMethod::Wechat, PayMethod::Alipay, PayMethod::Card};

// "现金", "微信", "支付宝", "银行卡".
QString payMethodName(PayMethod method);

// What the counter of this computer works with, from the [Counter] settings.
struct CounterSetup {
    QString customer;   // the walk-in customer's partner code
    int warehouse = 0;  // the warehouse the counter sells from
    int banks[4] = {};  // the account (ZlBank.iID) of each PayMethod; 0: that way of paying is not offered
    QString shopName;   // printed at the top of the receipt; empty: the company name
    QString printer;    // "host:port" of a network receipt printer or a device file; empty: no printer
    int paperMm = 58;   // 58 or 80
    bool drawer = true; // a cash payment opens the cash drawer
    QString scaleLayout;

    int bankOf(PayMethod method) const { return banks[int(method)]; }
    static CounterSetup fromSettings(const app::Settings& settings);
    // The settings key of a method's account ("CounterCashBank" ...).
    static QString bankKey(PayMethod method);
};

// The counter cannot sell before its walk-in customer and warehouse are set and exist.
RuleResult checkCounterSetup(db::Database& db, const CounterSetup& setup);

// What the counter's settings may choose from: each a stored value and the text shown.
struct CounterChoice {
    QVariant value;
    QString text;
};
struct CounterChoices {
    QList<CounterChoice> customers;  // "K00001)散客"
    QList<CounterChoice> warehouses; // by ID
    QList<CounterChoice> banks;      // "现金 1001", by iID
};
CounterChoices counterChoices(db::Database& db);

} // namespace kv::bills
