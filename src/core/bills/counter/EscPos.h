#pragma once
#include <QByteArray>
#include <QStringList>

namespace kv::bills {

// ESC/POS for the thermal receipt printers counters use: the printer reset, the lines in
// GB18030 each ended by a line feed, a few blank lines and the partial cut; with `kick`,
// first the pulse that opens the cash drawer on pin 2.
QByteArray escPosDocument(const QStringList& lines, bool kick);

// The command bytes escPosDocument uses, for whoever reads a document back.
inline const QByteArray kEscPosReset = QByteArray("\x1b\x40", 2);
inline const QByteArray kEscPosKick = QByteArray("\x1b\x70\x00\x19\xfa", 5);
inline const QByteArray kEscPosCut = QByteArray("\x1d\x56\x42\x00", 4);

// The characters a line of the paper holds (a Chinese character takes two): 32 on 58 mm
// paper, 48 on 80 mm.
int receiptColumns(int paperMm);
// How many columns a text takes on the printer.
int printedWidth(const QString& text);
// `left` and `right` on one line of `columns`, the right flush with the edge (on a line
// of its own when both do not fit).
QString spread(const QString& left, const QString& right, int columns);
QString centred(const QString& text, int columns);

} // namespace kv::bills
