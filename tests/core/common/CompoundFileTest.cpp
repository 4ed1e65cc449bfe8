// The container of .xls workbooks read from hostile bytes: a chain that loops or a count
// far past the file is refused before anything the size of the count is allocated.

#include "common/CompoundFile.h"
#include "common/Workbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

using namespace kv;

namespace {

// A compound file of `sectors` sectors after its header, every field zero but the
// signature, the sector sizes and the small-stream cutoff.
class Container {
public:
    Container(int shift, quint32 sectors) : m_shift(shift), m_bytes(qsizetype(sectors + 1) << shift, '\0')
    {
        m_bytes.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
        put16(0x1A, shift == 12 ? 4 : 3);
        put16(0x1C, 0xFFFE);
        put16(0x1E, quint16(shift));
        put16(0x20, 6);
        put32(0x38, 4096);
        put32(0x3C, 0xFFFFFFFE);
        put32(0x44, 0xFFFFFFFE);
        for (int i = 0; i < 109; ++i) put32(0x4C + 4 * i, 0xFFFFFFFF);
    }
    qint64 sector(quint32 n) const { return qint64(n + 1) << m_shift; }
    void put16(qint64 at, quint16 v)
    {
        m_bytes[at] = char(v & 0xFF);
        m_bytes[at + 1] = char(v >> 8);
    }
    void put32(qint64 at, quint32 v)
    {
        put16(at, quint16(v & 0xFFFF));
        put16(at + 2, quint16(v >> 16));
    }
    // One allocation table sector (sector 0) and a directory in sector 1 whose root is
    // followed by a "Workbook" stream of `size` bytes from sector 2, read through the
    // allocation table whatever its size.
    void smallBook(quint32 size)
    {
        put32(0x38, 0);
        put32(0x2C, 1);
        put32(0x4C, 0);
        put32(0x30, 1);
        const qint64 fat = sector(0);
        put32(fat, 0xFFFFFFFD);
        put32(fat + 4, 0xFFFFFFFE);
        put32(fat + 8, 0xFFFFFFFE);
        const qint64 dir = sector(1);
        name(dir, u"Root Entry", 5);
        put32(dir + 116, 0xFFFFFFFE);
        name(dir + 128, u"Workbook", 2);
        put32(dir + 128 + 116, 2);
        put32(dir + 128 + 120, size);
    }
    // One allocation table sector (sector 0), the directory in sector 1 and a "Workbook"
    // stream in the sectors from 2 on: an .xls holding the given BIFF records.
    static QByteArray book(const QByteArray& stream)
    {
        const quint32 sectors = quint32((stream.size() + 511) / 512);
        Container c(9, sectors + 2);
        c.smallBook(quint32(stream.size()));
        for (quint32 i = 0; i + 1 < sectors; ++i) c.put32(c.sector(0) + 8 + 4 * i, 3 + i);
        c.put32(c.sector(0) + 8 + 4 * (sectors - 1), 0xFFFFFFFE);
        c.m_bytes.replace(c.sector(2), stream.size(), stream);
        return c.bytes();
    }
    const QByteArray& bytes() const { return m_bytes; }

private:
    void name(qint64 at, std::u16string_view text, char type)
    {
        for (size_t i = 0; i < text.size(); ++i) put16(at + 2 * qint64(i), text[i]);
        put16(at + 64, quint16(2 * (text.size() + 1)));
        m_bytes[at + 66] = type;
    }
    int m_shift;
    QByteArray m_bytes;
};

// Allocations beyond `room` bytes more than the process holds fail while it lives, as
// they would on a computer without that much memory to give.
class MemoryCap {
public:
    explicit MemoryCap(qint64 room)
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        ::getrlimit(RLIMIT_AS, &m_before);
        rlimit capped = m_before;
        capped.rlim_cur = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + room);
        ::setrlimit(RLIMIT_AS, &capped);
    }
    ~MemoryCap() { ::setrlimit(RLIMIT_AS, &m_before); }

private:
    rlimit m_before{};
};

bool underSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

TEST(CompoundFile, LoopsAndCountsPastTheFileAreRefused)
{
    struct Case {
        const char* name;
        std::function<QByteArray()> make;
        bool valid;
        std::optional<QByteArray> workbook; // when valid
    };
    const QList<Case> cases{
        {"a sound book", [] {
             Container c(9, 3);
             c.smallBook(512);
             return c.bytes();
         }, true, QByteArray(512, '\0')},
        {"more table sectors than the file has", [] {
             Container c(12, 255);
             c.put32(0x2C, 0xFFFFFFFF);
             for (int i = 0; i < 109; ++i) c.put32(0x4C + 4 * i, 0);
             c.put32(0x44, 1);
             c.put32(c.sector(1) + 4092, 1);
             return c.bytes();
         }, false, {}},
        {"a chain of table sectors that loops", [] {
             Container c(9, 2047);
             c.put32(0x2C, 300);
             c.put32(0x30, 0xFFFFFFFE);
             for (quint32 i = 0; i < 109; ++i) c.put32(0x4C + 4 * i, i);
             c.put32(0x44, 1000);
             for (quint32 i = 0; i < 127; ++i) c.put32(c.sector(1000) + 4 * i, 109 + i);
             c.put32(c.sector(1000) + 508, 1000);
             return c.bytes();
         }, false, {}},
        {"a directory that loops", [] {
             Container c(9, 3);
             c.smallBook(512);
             c.put32(c.sector(0) + 4, 1);
             return c.bytes();
         }, false, {}},
        {"a stream that loops", [] {
             Container c(9, 3);
             c.smallBook(1024);
             c.put32(c.sector(0) + 8, 2);
             return c.bytes();
         }, true, QByteArray()},
        {"a stream longer than the file", [] {
             Container c(9, 3);
             c.smallBook(0xFFFFFFF0);
             return c.bytes();
         }, true, QByteArray()},
    };
    for (const Case& c : cases) {
        const CompoundFile file(c.make());
        EXPECT_EQ(file.valid(), c.valid) << c.name;
        if (!c.valid) continue;
        const auto book = file.stream(QStringLiteral("workbook"));
        ASSERT_TRUE(book.has_value()) << c.name;
        EXPECT_EQ(book->left(512), c.workbook->left(512)) << c.name;
        EXPECT_EQ(book->isEmpty(), c.workbook->isEmpty()) << c.name;
    }
}

TEST(CompoundFile, AChainIsWalkedOnceWithinItsBounds)
{
    const auto table = [](std::initializer_list<quint32> next) {
        QByteArray t;
        for (quint32 n : next) t.append(reinterpret_cast<const char*>(&n), 4);
        return t;
    };
    struct Case {
        const char* name;
        QByteArray table;
        quint32 start;
        quint32 sectors;
        std::optional<QList<quint32>> chain;
    };
    const QList<Case> cases{
        {"ends", table({1, 2, 0xFFFFFFFE}), 0, 3, QList<quint32>{0, 1, 2}},
        {"empty", table({}), 0xFFFFFFFE, 0, QList<quint32>{}},
        {"loops", table({1, 2, 0}), 0, 3, std::nullopt},
        {"names a sector past the file", table({1, 7, 0xFFFFFFFE}), 0, 3, std::nullopt},
        {"runs off the table", table({1, 2}), 0, 100, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CompoundFile::chainOf(c.table, c.start, c.sectors), c.chain) << c.name;
}

// Four megabytes naming four billion table sectors through a chain that loops: refused
// without taking more memory than a few times the file.
TEST(CompoundFile, AHostileBookIsRefusedInMemoryOfItsOwnSize)
{
    if (underSanitizer()) GTEST_SKIP() << "the sanitizer's own reservations do not fit under a cap";
    Container c(12, 1023);
    c.put32(0x2C, 0xFFFFFFFF);
    for (int i = 0; i < 109; ++i) c.put32(0x4C + 4 * i, 0);
    c.put32(0x44, 1);
    c.put32(c.sector(1) + 4092, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loop.xls"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes());
    f.close();

    QString refusal;
    {
        MemoryCap cap(64ll * 1024 * 1024);
        try {
            listXlsSheets(path);
        } catch (const std::bad_alloc&) {
            refusal = QStringLiteral("out of memory");
        } catch (const std::runtime_error& e) {
            refusal = QString::fromUtf8(e.what());
        }
    }
    EXPECT_EQ(refusal, QStringLiteral("loop.xls：不是可读取的 .xls 工作簿（文件已损坏或不是 Excel 97-2003 格式）"));
}

QByteArray record(quint16 type, const QByteArray& data)
{
    QByteArray r(4, '\0');
    r[0] = char(type & 0xFF);
    r[1] = char(type >> 8);
    r[2] = char(data.size() & 0xFF);
    r[3] = char(data.size() >> 8);
    return r + data;
}

QByteArray u16s(std::initializer_list<quint16> values)
{
    QByteArray out;
    for (quint16 v : values) out += char(v & 0xFF), out += char(v >> 8);
    return out;
}

// A LABEL cell of Latin text.
QByteArray label(quint16 row, quint16 col, const QByteArray& text)
{
    return record(0x0204, u16s({row, col, 0, quint16(text.size())}) + '\0' + text);
}

// A workbook of one sheet "S" holding the given cell records.
QByteArray xlsOf(const QByteArray& cells)
{
    const QByteArray bof = u16s({0x0600, 0x0005, 0, 0, 0, 0, 0, 0});
    QByteArray globals = record(0x0809, bof);
    const qsizetype sheetAt = globals.size() + 4 + 9 + 4; // after BOUNDSHEET and EOF
    QByteArray sheet = u16s({quint16(sheetAt & 0xFFFF), quint16(sheetAt >> 16), 0}) + QByteArray("\x01\x00S", 3);
    globals += record(0x0085, sheet) + record(0x000A, {});
    QByteArray sheetBof = bof;
    sheetBof[2] = 0x10;
    return Container::book(globals + record(0x0809, sheetBof) + cells + record(0x000A, {}));
}

// A sheet is padded with empty cells up to each row's last one within the titles: a title
// in the last column and one cell under it a row would make a few bytes a row into
// hundreds of cells, so a sheet holds no more cells than it has bytes, once past a million.
TEST(XlsSheet, PaddingIsBoundedByTheFile)
{
    QTemporaryDir dir;
    const auto read = [&](int rows) {
        QByteArray cells = label(0, 0, "SpName") + label(0, 255, "Far");
        for (int r = 1; r < rows; ++r) cells += label(quint16(r), 255, "x");
        const QString path = dir.filePath(QStringLiteral("far.xls"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(xlsOf(cells));
        f.close();
        return readXlsSheet(path, QStringLiteral("S"));
    };
    const WorkbookSheet few = read(10);
    ASSERT_EQ(few.rows.size(), 10);
    EXPECT_EQ(few.rows[3].size(), 256);
    EXPECT_EQ(few.rows[3].last(), QStringLiteral("x"));
    try {
        read(4000);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("单元格过多"))) << e.what();
    }
}

} // namespace
