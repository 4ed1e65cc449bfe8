#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace kv {

// The streams of an OLE compound file (the container of .xls workbooks and of encrypted
// .xlsx packages), read through its allocation tables with every index checked. Nothing
// is allocated on the word of the file's own counts: a chain is walked first, each sector
// at most once, and only a chain that ends within the file is copied, so no part read
// grows beyond the file itself and a damaged or hostile file can neither loop nor read
// outside itself.
class CompoundFile {
public:
    explicit CompoundFile(QByteArray data);

    // Whether the data is a compound file whose header, allocation table and directory
    // can be read: a sector size it may have, no more table sectors than the file holds,
    // no chain of them that loops.
    bool valid() const { return m_valid; }
    // The stream of that name (case-insensitive): nullopt when there is none, an empty
    // array when it is damaged (its chain loops, leaves the file or ends before its size).
    std::optional<QByteArray> stream(const QString& name) const;

    // The sectors of the chain from start in an allocation table of 4-byte next entries,
    // in order, each below `sectors`; nullopt when the chain visits a sector twice, names
    // one at or past `sectors`, or runs off the table. Never holds more than `sectors`.
    static std::optional<QList<quint32>> chainOf(const QByteArray& table, quint32 start, quint32 sectors);

private:
    quint32 sectorCount() const { return quint32(m_d.size() / m_sector - 1); }
    QByteArray sector(quint32 n) const;
    std::optional<QByteArray> chain(quint32 start) const;
    bool readTable();

    QByteArray m_d;
    int m_sector = 512;
    bool m_valid = false;
    QByteArray m_fat;
    QByteArray m_dir;
};

} // namespace kv
