/*
 * Builds counter receipts from stored rows and delivers them. counterReceipt and
 * lastCounterReceipt find a ZlCounterSale row, and receiptFrom fills a CounterReceipt from that
 * row, the header of the bill it names and that bill's lines. receiptLines lays the receipt out as
 * text for the paper width. receiptDocument passes those lines to escPosDocument, with or without
 * opening the drawer. sendToReceiptPrinter writes the bytes to a device file or a TCP printer.
 */
#include "bills/counter/CounterReceipt.h"

#include "bills/BillKind.h"
#include "bills/counter/EscPos.h"

#include <QFile>
#include <QTcpSocket>

namespace kv::bills {

namespace {

QString money(Currency c) { return c.toFixed(2); }

QString quantity(Currency c)
{
    // Weighed goods keep their grams; counted goods show whole numbers.
    return c.rounded(0) == c ? c.toFixed(0) : c.toFixed(3);
}

// Returns nullopt when the named bill header is missing. The kind follows the row's IsReturn flag,
// so the header and lines come from the return's tables or from the sales-out's.
std::optional<CounterReceipt> receiptFrom(Tdm& tdm, const CounterSetup& setup, const db::Row& sale)
{
    db::Database& db = tdm.con();
    CounterReceipt r;
    r.billCode = sale.text(QStringLiteral("BillCode"));
    r.isReturn = db::toBool(sale.value(QStringLiteral("IsReturn")));
    const BillKind& kind = billKind(r.isReturn ? btSXTH : btSXCH);
    const auto header = db.firstRow(QStringLiteral("SELECT %1, OperMan FROM %2 WHERE BillCode = :c").arg(kind.personColumn, kind.code),
                                    {{QStringLiteral("c"), r.billCode}});
    if (!header) return std::nullopt;
    r.shopName = setup.shopName.isEmpty() ? tdm.company.name : setup.shopName;
    r.time = db::toDateTime(sale.value(QStringLiteral("dDate")));
    r.cashier = header->text(QStringLiteral("OperMan"));
    for (const db::Row& l : db.rows(QStringLiteral("SELECT SpName, SpQty, JKPrice, SpMoney FROM %1 WHERE BillCode = :c ORDER BY SH")
                                        .arg(kind.lineTable),
                                    {{QStringLiteral("c"), r.billCode}}))
        r.lines << CounterReceipt::Line{l.text(QStringLiteral("SpName")), l.money(QStringLiteral("SpQty")),
                                        l.money(QStringLiteral("JKPrice")), l.money(QStringLiteral("SpMoney"))};
    r.total = sale.money(QStringLiteral("BillMoney"));
    const char* columns[] = {"PayCash", "PayWechat", "PayAlipay", "PayCard"};
    // Each column is picked by the method's enum value, so the columns array has to follow the
    // PayMethod order.
    for (PayMethod m : kPayMethods) r.paid[int(m)] = sale.money(QString::fromLatin1(columns[int(m)]));
    r.tendered = sale.money(QStringLiteral("Tendered"));
    r.change = sale.money(QStringLiteral("ChangeMoney"));
    return r;
}

} // namespace

std::optional<CounterReceipt> counterReceipt(Tdm& tdm, const CounterSetup& setup, const QString& billCode)
{
    // The code is trimmed before lookup, so a code with stray spaces still matches.
    const auto sale = tdm.con().firstRow(QStringLiteral("SELECT * FROM ZlCounterSale WHERE BillCode = :c"), {{QStringLiteral("c"), billCode.trimmed()}});
    return sale ? receiptFrom(tdm, setup, *sale) : std::nullopt;
}

std::optional<CounterReceipt> lastCounterReceipt(Tdm& tdm, const CounterSetup& setup)
{
    // Picks the sale with the highest ID across all shifts of the current operator, not only one
    // shift.
    const auto sale = tdm.con().firstRow(QStringLiteral("SELECT s.* FROM ZlCounterSale s, ZlCounterShift h WHERE h.ID = s.ShiftID "
                                                        "AND h.UserCode = :u ORDER BY s.ID DESC LIMIT 1"),
                                         {{QStringLiteral("u"), tdm.currentOperator.code}});
    return sale ? receiptFrom(tdm, setup, *sale) : std::nullopt;
}

QStringList receiptLines(const CounterReceipt& r, int paperMm)
{
    const int w = receiptColumns(paperMm);
    const QString rule(w, QLatin1Char('-'));
    QStringList out;
    out << centred(r.shopName, w) << centred(r.isReturn ? QStringLiteral("退货单") : QStringLiteral("销售小票"), w);
    out << QStringLiteral("单号：") + r.billCode << QStringLiteral("时间：") + r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        << QStringLiteral("收银员：") + r.cashier << rule;
    for (const CounterReceipt::Line& l : r.lines) {
        out << l.name;
        out << spread(QStringLiteral("  %1 x %2").arg(quantity(l.qty), money(l.price)), money(l.money), w);
    }
    out << rule;
    out << spread(r.isReturn ? QStringLiteral("退款合计：") : QStringLiteral("合计："), money(r.total), w);
    for (PayMethod m : kPayMethods) {
        // Cash shows as handed over, which is the settled cash plus change: 37.50 settled with
        // 12.50 change prints 50.00, and a change line follows. Methods showing zero are left out.
        const Currency shown = m == PayMethod::Cash ? r.paid[int(m)] + r.change : r.paid[int(m)];
        if (!shown.isZero()) out << spread(payMethodName(m) + QStringLiteral("："), money(shown), w);
    }
    if (!r.change.isZero()) out << spread(QStringLiteral("找零："), money(r.change), w);
    out << rule << centred(QStringLiteral("谢谢惠顾"), w);
    return out;
}

QByteArray receiptDocument(const CounterReceipt& r, const CounterSetup& setup, bool reprint)
{
    if (reprint) {
        QStringList lines = receiptLines(r, setup.paperMm);
        // Index 2 puts the reprint marker right after the shop name and title lines; the drawer
        // stays shut.
        lines.insert(2, centred(QStringLiteral("（重打）"), receiptColumns(setup.paperMm)));
        return escPosDocument(lines, false);
    }
    // For a sale the drawer opens when cash was handed over, even if all of it came back as
    // change. For a return it opens when cash was paid back.
    const bool cash = !r.isReturn ? !(r.paid[int(PayMethod::Cash)] + r.change).isZero() : !r.paid[int(PayMethod::Cash)].isZero();
    return escPosDocument(receiptLines(r, setup.paperMm), setup.drawer && cash);
}

QString sendToReceiptPrinter(const QString& printer, const QByteArray& document, int timeoutMs)
{
    const QString where = printer.trimmed();
    if (where.isEmpty()) return QStringLiteral("没有设置小票打印机。");
    // A leading slash means a device path, which is written directly; anything else is host or
    // host:port.
    if (where.startsWith(QLatin1Char('/'))) {
        QFile device(where);
        // Appending: a path that names a file by mistake is added to, never emptied.
        if (!device.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return QStringLiteral("小票打印机 %1 无法打开：%2").arg(where, device.errorString());
        if (device.write(document) != document.size())
            return QStringLiteral("小票打印机 %1 写入失败：%2").arg(where, device.errorString());
        return {};
    }
    // Only a colon after the first character splits off a port: "lp:9101" gives host lp and port
    // 9101. Text after the colon that is not a number gives 0, which is refused below.
    const int colon = where.lastIndexOf(QLatin1Char(':'));
    const QString host = colon > 0 ? where.left(colon) : where;
    const int port = colon > 0 ? where.mid(colon + 1).toInt() : 9100;
    if (port <= 0 || port > 65535) return QStringLiteral("小票打印机地址“%1”的端口不对。").arg(where);
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    if (!socket.waitForConnected(timeoutMs))
        return QStringLiteral("小票打印机 %1 没有应答：%2").arg(where, socket.errorString());
    qint64 written = 0;
    // write may take fewer bytes than asked, so the loop resumes from the offset until everything
    // is queued.
    while (written < document.size()) {
        const qint64 n = socket.write(document.constData() + written, document.size() - written);
        if (n < 0) return QStringLiteral("小票打印机 %1 写入失败：%2").arg(where, socket.errorString());
        written += n;
    }
    // Waits until the queued bytes have left, so the disconnect does not cut the document short.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs)) return QStringLiteral("小票打印机 %1 写入失败：%2").arg(where, socket.errorString());
    socket.disconnectFromHost();
    // A slow disconnect is not reported; by this point the whole document has been sent.
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return {};
}

} // namespace kv::bills
