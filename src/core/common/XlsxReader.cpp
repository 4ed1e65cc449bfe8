#include "common/XlsxReader.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <stdexcept>
#include <zip.h>

namespace kv {

namespace {

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1：不是可读取的 .xlsx 工作簿（%2）").arg(path, why).toStdString());
}

class ZipArchive {
public:
    explicit ZipArchive(const QString& path) : m_path(path)
    {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!m_zip) fail(path, QStringLiteral("无法打开压缩包"));
    }
    ~ZipArchive() { if (m_zip) zip_discard(m_zip); }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool has(const QString& name) const { return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0; }

    QByteArray read(const QString& name) const
    {
        zip_stat_t st;
        if (zip_stat(m_zip, name.toUtf8().constData(), 0, &st) != 0) fail(m_path, QStringLiteral("缺少 %1").arg(name));
        // A worksheet of a shop's list is small; a huge entry is not a list to import.
        if (st.size > 256ull * 1024 * 1024) fail(m_path, QStringLiteral("%1 过大").arg(name));
        zip_file_t* f = zip_fopen(m_zip, name.toUtf8().constData(), 0);
        if (!f) fail(m_path, QStringLiteral("无法读取 %1").arg(name));
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t n = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (n < 0 || zip_uint64_t(n) != st.size) fail(m_path, QStringLiteral("无法读取 %1").arg(name));
        return data;
    }

private:
    QString m_path;
    zip_t* m_zip = nullptr;
};

QStringList sharedStrings(const ZipArchive& zip)
{
    QStringList out;
    if (!zip.has(QStringLiteral("xl/sharedStrings.xml"))) return out;
    QXmlStreamReader x(zip.read(QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inSi = false, inRuby = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("si")) { inSi = true; current.clear(); }
            else if (x.name() == QLatin1String("rPh")) inRuby = true; // phonetic hints are not the text
            else if (x.name() == QLatin1String("t") && inSi && !inRuby) current += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("si")) { out << current; inSi = false; }
            else if (x.name() == QLatin1String("rPh")) inRuby = false;
        }
    }
    return out;
}

// The target of the first sheet of the workbook, as a path in the archive.
QString firstSheetPath(const ZipArchive& zip, QString* sheetName)
{
    QString rid;
    QXmlStreamReader wb(zip.read(QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd() && rid.isEmpty()) {
        wb.readNext();
        if (wb.isStartElement() && wb.name() == QLatin1String("sheet")) {
            *sheetName = wb.attributes().value(QLatin1String("name")).toString();
            for (const auto& a : wb.attributes())
                if (a.name() == QLatin1String("id")) rid = a.value().toString();
        }
    }
    if (!rid.isEmpty() && zip.has(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader rels(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!rels.atEnd()) {
            rels.readNext();
            if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")
                && rels.attributes().value(QLatin1String("Id")) == rid) {
                QString target = rels.attributes().value(QLatin1String("Target")).toString();
                if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
                return QStringLiteral("xl/") + target;
            }
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// "AB12" → 27 (0-based column 27); -1 when the reference has no letters.
int columnOf(QStringView ref)
{
    int col = 0, letters = 0;
    for (QChar c : ref) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) { col = col * 26 + (c.unicode() - 'A' + 1); ++letters; }
        else break;
    }
    return letters ? col - 1 : -1;
}

} // namespace

XlsxSheet readFirstXlsxSheet(const QString& path)
{
    ZipArchive zip(path);
    XlsxSheet sheet;
    const QString sheetPath = firstSheetPath(zip, &sheet.name);
    const QStringList strings = sharedStrings(zip);

    QXmlStreamReader x(zip.read(sheetPath));
    QStringList row;
    int rowNumber = 0, col = 0;
    QString type, value;
    bool inCell = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("row")) {
                row.clear();
                col = 0;
                const int r = x.attributes().value(QLatin1String("r")).toInt();
                rowNumber = r > 0 ? r : rowNumber + 1;
            } else if (x.name() == QLatin1String("c")) {
                inCell = true;
                type = x.attributes().value(QLatin1String("t")).toString();
                const int c = columnOf(x.attributes().value(QLatin1String("r")));
                if (c >= 0) col = c;
                value.clear();
            } else if (inCell && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
                value += x.readElementText();
            }
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("c")) {
                inCell = false;
                QString text = value;
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int i = value.toInt(&ok);
                    if (!ok || i < 0 || i >= strings.size()) fail(path, QStringLiteral("第 %1 行的共享字符串无效").arg(rowNumber));
                    text = strings[i];
                } else if (type == QLatin1String("b")) {
                    text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                }
                if (col > 16384) fail(path, QStringLiteral("列号无效"));
                while (row.size() < col) row << QString();
                if (row.size() == col) row << text; else row[col] = text;
                ++col;
            } else if (x.name() == QLatin1String("row")) {
                while (!row.isEmpty() && row.last().trimmed().isEmpty()) row.removeLast();
                if (!row.isEmpty()) {
                    sheet.rows << row;
                    sheet.rowNumbers << rowNumber;
                }
            }
        }
    }
    if (x.hasError()) fail(path, x.errorString());
    return sheet;
}

} // namespace kv
