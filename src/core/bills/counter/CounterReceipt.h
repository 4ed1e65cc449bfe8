#pragma once
#include "bills/counter/CounterSetup.h"
#include "common/Currency.h"
#include "session/Tdm.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

namespace kv::bills {

// A counter sale as its receipt shows it, read back from what was stored, so the receipt
// and a reprint say what the books hold.
struct CounterReceipt {
    struct Line {
        QString name;
        Currency qty, price, money;
    };
    QString shopName;
    QString billCode;
    bool isReturn = false;
    QDateTime time;
    QString cashier;
    QList<Line> lines;
    Currency total;
    Currency paid[4]; // what each way of paying settled
    Currency tendered, change;
};

// The stored counter sale `billCode`; nullopt when no counter sold it.
std::optional<CounterReceipt> counterReceipt(Tdm& tdm, const CounterSetup& setup, const QString& billCode);
// The last counter sale of the operator's shifts; nullopt when they have sold nothing.
std::optional<CounterReceipt> lastCounterReceipt(Tdm& tdm, const CounterSetup& setup);

// The receipt's printed lines for the paper width.
QStringList receiptLines(const CounterReceipt& receipt, int paperMm);
// The whole document for the printer: the drawer opens for a sale taking cash, when the
// counter has a drawer, and never for a reprint, which says it is one.
QByteArray receiptDocument(const CounterReceipt& receipt, const CounterSetup& setup, bool reprint = false);

// Sends a document to the receipt printer: "host:port" (port 9100 when left out) or a
// device file such as /dev/usb/lp0. The reason in words when it did not get there; empty
// when it did.
QString sendToReceiptPrinter(const QString& printer, const QByteArray& document, int timeoutMs = 3000);

} // namespace kv::bills
