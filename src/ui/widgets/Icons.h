#pragma once
#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPushButton;

namespace kv::ui {

// The program's pictures, drawn with QPainter: a white pictogram on a coloured rounded
// tile, so that no image files are needed and every size is sharp.
enum class Glyph {
    // tool bars
    Add, Edit, Delete, View, Refresh, Excel, Print, First, Prior, Next, Last, Exit, Settings, Search, Save,
    SameLevel, SubLevel, Folder,
    // launch pad and menus
    Person, People, Box, Warehouse, Tag, Palette, Ruler, Card, Cart, Truck, Document, Return, Coins, CoinsIn,
    CoinsOut, Ledger, Chart, Profit, List, Transfer, Stocktake, Key, Disk, Restore, Bolt, Power, Lock, Help, Home,
    Bell, Reset, StockIn, StockOut
};

// Colours shared by the windows, so that one kind of action looks the same everywhere.
namespace palette {
inline const QColor green(0x2E, 0x9E, 0x5B);
inline const QColor blue(0x2F, 0x7C, 0xD6);
inline const QColor red(0xD9, 0x4A, 0x4A);
inline const QColor teal(0x17, 0x9C, 0xA6);
inline const QColor orange(0xE8, 0x8A, 0x1A);
inline const QColor purple(0x7E, 0x57, 0xC2);
inline const QColor slate(0x5B, 0x6B, 0x82);
inline const QColor indigo(0x3F, 0x51, 0xB5);
inline const QColor brown(0x9C, 0x6B, 0x3E);
inline const QColor pink(0xD8, 0x4B, 0x8C);
} // namespace palette

QPixmap glyphPixmap(Glyph glyph, const QColor& tile, int size, qreal devicePixelRatio = 1.0);
QIcon glyphIcon(Glyph glyph, const QColor& tile);

// A dialog button with its picture; Enter does not press it unless it has the focus.
QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& text, Glyph glyph, const QColor& tile);

} // namespace kv::ui
