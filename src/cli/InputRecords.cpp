/*
 * Turns input into lists of InputRecord: JSON read whole or streamed one object at a time, CSV,
 * and the first sheet of an xlsx file. Each record keeps its file and line so that errors can name
 * them. JSON objects carry their starting line under kLineKey, which is taken back out when a
 * record is built, and the rows of a table share one list of titles. checkColumns then matches
 * field names against an allowed list regardless of case and renames them to the allowed spelling.
 * JSON numbers stay as the text that was written.
 */
#include "cli/InputRecords.h"

#include "cli/CliError.h"
#include "common/TextHelpers.h"
#include "common/XlsxReader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

namespace kv::cli {

QString InputRecord::where(const QString& field) const
{
    QString w = QStringLiteral("%1:%2").arg(file).arg(line);
    if (!field.isEmpty()) w += QStringLiteral(": 字段 %1").arg(field);
    return w;
}

QString InputRecord::text(const QString& field) const
{
    const QVariant v = fields.value(field);
    // Nested values are refused rather than flattened. Anything else becomes its string form,
    // trimmed: a JSON number keeps its written digits, and null gives an empty string.
    if (v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QVariantMap)
        throw CliError(QStringLiteral("%1：应为一个值").arg(where(field)));
    return v.toString().trimmed();
}

QList<InputRecord> InputRecord::list(const QString& field) const
{
    QList<InputRecord> out;
    const QVariant v = fields.value(field);
    // An absent field and a null field both give an empty list.
    if (v.isNull()) return out;
    if (v.metaType().id() != QMetaType::QVariantList)
        throw CliError(QStringLiteral("%1：应为一个数组").arg(where(field)));
    for (const QVariant& item : v.toList()) {
        if (item.metaType().id() != QMetaType::QVariantMap)
            throw CliError(QStringLiteral("%1：数组的每一项应为一个对象").arg(where(field)));
        QVariantMap m = item.toMap();
        // Each item's own kLineKey becomes its line, so a nested record reports where it starts in
        // the same file.
        InputRecord r{file, m.take(kLineKey).toInt(), m};
        out << r;
    }
    return out;
}

namespace {

// A small JSON reader that keeps where each object starts and the digits of numbers.
class JsonParser {
public:
    // firstLine and firstColumn: where data starts in its file, when it is one record of it.
    JsonParser(const QString& file, const QByteArray& data, int firstLine = 1, int firstColumn = 1)
        : m_file(file), m_data(data), m_firstLine(firstLine), m_firstColumn(firstColumn)
    {
        // Newline offsets are collected once, up front, for the binary search in lineAt.
        for (qsizetype i = 0; i < data.size(); ++i)
            if (data[i] == '\n') m_newlines.push_back(i);
    }

    QList<InputRecord> records()
    {
        QList<InputRecord> out;
        skipSpace();
        // A top-level array must be the whole content, and each of its items is one record.
        if (m_pos < m_data.size() && m_data[m_pos] == '[') {
            const QVariant all = value();
            skipSpace();
            if (m_pos < m_data.size()) fail(QStringLiteral("数组之后还有多余的内容"));
            for (const QVariant& item : all.toList()) out << recordOf(item);
            return out;
        }
        // One object or a stream of objects.
        while (m_pos < m_data.size()) {
            // Otherwise objects follow one another with only whitespace between them and no
            // commas. Empty or all-whitespace input gives no records.
            out << recordOf(value());
            skipSpace();
        }
        return out;
    }

private:
    InputRecord recordOf(const QVariant& v)
    {
        if (v.metaType().id() != QMetaType::QVariantMap) fail(QStringLiteral("每条记录应为一个 JSON 对象"));
        QVariantMap m = v.toMap();
        return InputRecord{m_file, m.take(kLineKey).toInt(), m};
    }

    [[noreturn]] void fail(const QString& what) const
    {
        // The count starts at firstLine and firstColumn, so an object cut out of a stream reports
        // its place in the whole stream. A column advances only on bytes that are not UTF-8
        // continuation bytes (10xxxxxx), so a three-byte Chinese character counts as one column.
        // The scan runs only when a read fails.
        int line = m_firstLine, col = m_firstColumn;
        for (qsizetype i = 0; i < m_pos && i < m_data.size(); ++i) {
            if (m_data[i] == '\n') { ++line; col = 1; } else if ((uchar(m_data[i]) & 0xC0) != 0x80) ++col;
        }
        throw CliError(QStringLiteral("%1:%2:%3: JSON 格式错误：%4").arg(m_file).arg(line).arg(col).arg(what));
    }

    // Lines are counted once, so a stream of thousands of records is read in linear time.
    int lineAt(qsizetype pos) const
    {
        // Counts the newlines at offsets below pos. For example, with newlines at 5 and 12, pos 8
        // gives 1, which is line firstLine + 1.
        return int(std::lower_bound(m_newlines.cbegin(), m_newlines.cend(), pos) - m_newlines.cbegin()) + m_firstLine;
    }

    void skipSpace()
    {
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') ++m_pos;
            else break;
        }
    }

    bool take(const char* word)
    {
        const qsizetype n = qsizetype(qstrlen(word));
        // mid stops at the end of the data, so a cut-off word such as "tru" does not match and
        // falls through to the unrecognised-character failure.
        if (m_data.mid(m_pos, n) != word) return false;
        m_pos += n;
        return true;
    }

    QVariant value()
    {
        // Each nesting level is one recursion into value, so the limit of 64 bounds the stack. A
        // failure throws, which is why only the normal return decrements the depth.
        if (++m_depth > 64) fail(QStringLiteral("嵌套过深"));
        skipSpace();
        if (m_pos >= m_data.size()) fail(QStringLiteral("内容意外结束"));
        QVariant v;
        const char c = m_data[m_pos];
        if (c == '{') v = object();
        else if (c == '[') v = array();
        else if (c == '"') v = string();
        else if (take("true")) v = true;
        else if (take("false")) v = false;
        else if (take("null")) v = QVariant();
        else if (c == '-' || (c >= '0' && c <= '9')) v = number();
        else fail(QStringLiteral("无法识别的字符“%1”").arg(QChar::fromLatin1(c)));
        --m_depth;
        return v;
    }

    QVariant object()
    {
        QVariantMap m;
        // The line is recorded before the '{' is consumed, under kLineKey. This is why a field
        // named kLineKey is refused just below: it would overwrite the line. A repeated key is
        // also refused, rather than letting the last one win.
        m.insert(kLineKey, lineAt(m_pos));
        ++m_pos;
        skipSpace();
        // An empty object still carries its line.
        if (m_pos < m_data.size() && m_data[m_pos] == '}') { ++m_pos; return m; }
        for (;;) {
            skipSpace();
            if (m_pos >= m_data.size() || m_data[m_pos] != '"') fail(QStringLiteral("应为字段名"));
            const QString key = string();
            if (key == kLineKey || m.contains(key)) fail(QStringLiteral("字段 %1 重复").arg(key));
            skipSpace();
            if (m_pos >= m_data.size() || m_data[m_pos] != ':') fail(QStringLiteral("字段 %1 之后应为“:”").arg(key));
            ++m_pos;
            m.insert(key, value());
            skipSpace();
            if (m_pos < m_data.size() && m_data[m_pos] == ',') { ++m_pos; continue; }
            if (m_pos < m_data.size() && m_data[m_pos] == '}') { ++m_pos; return m; }
            fail(QStringLiteral("应为“,”或“}”"));
        }
    }

    QVariant array()
    {
        QVariantList l;
        ++m_pos;
        skipSpace();
        if (m_pos < m_data.size() && m_data[m_pos] == ']') { ++m_pos; return l; }
        for (;;) {
            l << value();
            skipSpace();
            if (m_pos < m_data.size() && m_data[m_pos] == ',') { ++m_pos; continue; }
            if (m_pos < m_data.size() && m_data[m_pos] == ']') { ++m_pos; return l; }
            fail(QStringLiteral("应为“,”或“]”"));
        }
    }

    QString string()
    {
        ++m_pos; // opening quote
        QByteArray bytes;
        QString out;
        auto flush = [&] { out += QString::fromUtf8(bytes); bytes.clear(); };
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos++];
            if (c == '"') { flush(); return out; }
            // Control characters must be escaped in JSON. Bytes from 0x80 up pass because they are
            // compared as unsigned.
            if (uchar(c) < 0x20) fail(QStringLiteral("字符串中不能有控制字符"));
            if (c != '\\') { bytes += c; continue; }
            if (m_pos >= m_data.size()) break;
            const char e = m_data[m_pos++];
            switch (e) {
            case '"': bytes += '"'; break;
            case '\\': bytes += '\\'; break;
            case '/': bytes += '/'; break;
            case 'b': bytes += '\b'; break;
            case 'f': bytes += '\f'; break;
            case 'n': bytes += '\n'; break;
            case 'r': bytes += '\r'; break;
            case 't': bytes += '\t'; break;
            case 'u': {
                bool ok = false;
                // The size check catches fewer than four characters left at the end. Each escape
                // adds one UTF-16 unit, so a pair written as two escapes ends up as two adjacent
                // units that form one character in the QString.
                const ushort code = m_data.mid(m_pos, 4).toUShort(&ok, 16);
                if (!ok || m_data.mid(m_pos, 4).size() != 4) fail(QStringLiteral("\\u 之后应为四位十六进制数"));
                m_pos += 4;
                flush();
                out += QChar(code);
                break;
            }
            default: fail(QStringLiteral("无效的转义“\\%1”").arg(QChar::fromLatin1(e)));
            }
        }
        // Reached when the data ends inside a string or right after a backslash.
        fail(QStringLiteral("字符串没有结束"));
    }

    QVariant number()
    {
        const qsizetype start = m_pos;
        if (m_data[m_pos] == '-') ++m_pos;
        auto digits = [&] {
            const qsizetype s = m_pos;
            while (m_pos < m_data.size() && m_data[m_pos] >= '0' && m_data[m_pos] <= '9') ++m_pos;
            return m_pos > s;
        };
        // The grammar is an optional minus, digits, an optional fraction and an optional exponent
        // with a sign. For example, "-1.50e2" is accepted and returned as "-1.50e2".
        if (!digits()) fail(QStringLiteral("数字格式错误"));
        if (m_pos < m_data.size() && m_data[m_pos] == '.') {
            ++m_pos;
            if (!digits()) fail(QStringLiteral("数字格式错误"));
        }
        if (m_pos < m_data.size() && (m_data[m_pos] == 'e' || m_data[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_data.size() && (m_data[m_pos] == '+' || m_data[m_pos] == '-')) ++m_pos;
            if (!digits()) fail(QStringLiteral("数字格式错误"));
        }
        // Kept as written, so 0.1 stays 0.1 on its way into Currency.
        return QString::fromLatin1(m_data.mid(start, m_pos - start));
    }

    QString m_file;
    // A reference: the byte array must outlive the parser. Every caller here passes a local that
    // lives through records().
    const QByteArray& m_data;
    int m_firstLine;
    int m_firstColumn;
    std::vector<qsizetype> m_newlines;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

QByteArray withoutBom(const QByteArray& data)
{
    // Only the UTF-8 byte-order mark is removed.
    return data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data;
}

[[noreturn]] void tooWide(const QString& file, int line)
{
    throw CliError(QStringLiteral("%1:%2：列数超过 %3 列，请删去多余的列").arg(file).arg(line).arg(kMaxRecordColumns));
}

QList<InputRecord> recordsOfTable(const QString& file, const QList<QStringList>& rows, const QList<int>& lines)
{
    // The first row is the header. Titles are trimmed and may be neither empty nor exact repeats.
    // Repeats that differ only in case are refused later by checkColumns.
    if (rows.isEmpty()) throw CliError(QStringLiteral("%1：文件中没有标题行").arg(file));
    if (rows.first().size() > kMaxRecordColumns) tooWide(file, lines.first());
    // A single list of titles is shared by every row, which lets spelledTitles recognise rows of
    // the same table.
    auto header = std::make_shared<QStringList>(rows.first());
    QSet<QString> seen;
    for (int c = 0; c < header->size(); ++c) {
        QString& h = (*header)[c];
        h = h.trimmed();
        if (h.isEmpty()) throw CliError(QStringLiteral("%1:%2：第 %3 列没有标题").arg(file).arg(lines.first()).arg(c + 1));
        if (seen.contains(h)) throw CliError(QStringLiteral("%1:%2：标题 %3 重复").arg(file).arg(lines.first()).arg(h));
        seen.insert(h);
    }
    const std::shared_ptr<const QStringList> titles = std::move(header);
    QList<InputRecord> out;
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        bool blank = true;
        for (const QString& cell : row) blank = blank && cell.trimmed().isEmpty();
        // Rows with only blank cells are skipped; this includes the empty row an empty CSV line
        // makes.
        if (blank) continue;
        // A row shorter than the header gets only the fields it has. A row longer than the header
        // is refused.
        if (row.size() > titles->size())
            throw CliError(QStringLiteral("%1:%2：本行有 %3 列，标题行只有 %4 列").arg(file).arg(lines[r]).arg(row.size()).arg(titles->size()));
        // lines[r] is the line the row starts on, or the sheet's row number for xlsx.
        InputRecord rec{file, lines[r], {}, titles};
        for (int c = 0; c < row.size(); ++c) rec.fields.insert(titles->at(c), row[c]);
        out << rec;
    }
    return out;
}

} // namespace

QList<InputRecord> parseJsonRecords(const QString& file, const QByteArray& data)
{
    // The byte-order mark is removed and the UTF-8 check runs before parsing, so an invalid byte
    // is reported by line.
    const QByteArray text = withoutBom(data);
    // JSON is UTF-8 by definition: anything else would reach the account set as U+FFFD.
    if (const qsizetype bad = firstInvalidUtf8(text); bad >= 0)
        throw CliError(QStringLiteral("%1:%2：不是有效的 UTF-8 文本").arg(file).arg(lineOfOffset(text, bad)));
    return JsonParser(file, text).records();
}

JsonRecordStream::JsonRecordStream(QString file, QIODevice& in) : m_file(std::move(file)), m_in(in) {}

int JsonRecordStream::peek()
{
    // Refills in 64 KiB chunks once the buffer is used up. The byte is returned as 0 to 255, so -1
    // can only mean the end of the input.
    if (m_pos >= m_buf.size()) {
        m_buf.remove(0, m_pos);
        m_pos = 0;
        if (m_buf.isEmpty()) m_buf = m_in.read(64 * 1024);
        if (m_buf.isEmpty()) return -1;
    }
    return uchar(m_buf[m_pos]);
}

char JsonRecordStream::take()
{
    // Called only after peek returned a byte. Line and column are counted the same way as in
    // JsonParser::fail.
    const char c = m_buf[m_pos++];
    if (c == '\n') {
        ++m_line;
        m_column = 1;
    } else if ((uchar(c) & 0xC0) != 0x80) {
        ++m_column;
    }
    return c;
}

void JsonRecordStream::skipSpace()
{
    for (int c = peek(); c == ' ' || c == '\t' || c == '\r' || c == '\n'; c = peek()) take();
}

void JsonRecordStream::fail(const QString& what) const
{
    throw CliError(QStringLiteral("%1:%2:%3: JSON 格式错误：%4").arg(m_file).arg(m_line).arg(m_column).arg(what));
}

std::optional<InputRecord> JsonRecordStream::next()
{
    // States: Start looks for a byte-order mark and an opening '['. Stream means bare objects one
    // after another. ArrayItem means an object is expected inside the array. ArrayEnd checks that
    // nothing follows the ']'. Done returns nothing from then on.
    if (m_state == State::Start) {
        // A byte-order mark before the first record is no part of it.
        for (const char bom : {'\xEF', '\xBB', '\xBF'}) {
            if (peek() != uchar(bom)) break;
            // m_pos is moved directly so the byte-order mark does not count as a column.
            ++m_pos;
        }
        skipSpace();
        m_state = State::Stream;
        if (peek() == '[') {
            take();
            skipSpace();
            m_state = State::ArrayItem;
            // An empty array ends the stream with no records.
            if (peek() == ']') {
                take();
                m_state = State::ArrayEnd;
            }
        }
    }
    if (m_state == State::ArrayEnd) {
        skipSpace();
        if (peek() >= 0) fail(QStringLiteral("数组之后还有多余的内容"));
        m_state = State::Done;
    }
    if (m_state == State::Done) return std::nullopt;
    skipSpace();
    if (peek() < 0) {
        // Inside an array, the input may not end before the ']'. A stream of bare objects may end
        // after any record.
        if (m_state == State::ArrayItem) fail(QStringLiteral("内容意外结束"));
        m_state = State::Done;
        return std::nullopt;
    }
    if (peek() != '{') fail(QStringLiteral("每条记录应为一个 JSON 对象"));

    // The bytes of one object: braces and brackets counted outside strings.
    const int line = m_line, column = m_column;
    QByteArray object;
    int depth = 0;
    bool inString = false, escaped = false;
    // Bytes are collected up to the bracket that closes the first '{'. Brackets inside strings,
    // including escaped quotes, are not counted. For example, {"a":"}"} ends only at its last
    // byte. Whether the brackets match is left to the JsonParser below, and so is input that ends
    // inside the object.
    for (int c = peek(); c >= 0; c = peek()) {
        object += take();
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) break;
        }
    }
    // The line of the bad byte is the object's starting line moved by the line of that byte within
    // the object.
    if (const qsizetype bad = firstInvalidUtf8(object); bad >= 0)
        throw CliError(QStringLiteral("%1:%2：不是有效的 UTF-8 文本").arg(m_file).arg(line + lineOfOffset(object, bad) - 1));
    // The reader of whole files checks the object, and names the place of a fault in it
    // (a record cut short included).
    QList<InputRecord> one = JsonParser(m_file, object, line, column).records();
    if (one.size() != 1) fail(QStringLiteral("每条记录应为一个 JSON 对象"));

    // The separator after an array item is consumed now, so the next call starts at an object. A
    // ']' moves to ArrayEnd, which the next call checks.
    if (m_state == State::ArrayItem) {
        skipSpace();
        const int c = peek();
        if (c == ',') {
            take();
        } else if (c == ']') {
            take();
            m_state = State::ArrayEnd;
        } else {
            fail(c < 0 ? QStringLiteral("内容意外结束") : QStringLiteral("应为“,”或“]”"));
        }
    }
    return one.first();
}

QList<InputRecord> parseCsvRecords(const QString& file, const QByteArray& data)
{
    // A list saved by a spreadsheet on a Chinese system is often GB18030 (GBK): read as such
    // when it is not UTF-8, and refuse, naming the line, what is neither.
    const QByteArray bytes = withoutBom(data);
    QString text;
    // Valid UTF-8 is read as UTF-8. Anything else is decoded as GB18030 and refused if the decoder
    // reports an error or a replacement character appears. The error names the line of the first
    // byte that is not valid UTF-8.
    if (firstInvalidUtf8(bytes) < 0) {
        text = QString::fromUtf8(bytes);
    } else {
        QStringDecoder gb18030("GB18030");
        text = gb18030.decode(bytes);
        if (!gb18030.isValid() || gb18030.hasError() || text.contains(QChar::ReplacementCharacter)) {
            const qsizetype bad = firstInvalidUtf8(bytes);
            throw CliError(QStringLiteral("%1:%2：既不是 UTF-8 也不是 GB18030 文本").arg(file).arg(lineOfOffset(bytes, bad)));
        }
    }
    QList<QStringList> rows;
    QList<int> lines;
    QStringList row;
    QString cell;
    // rowLine is the line a row starts on. A newline inside quotes advances line but not rowLine,
    // so the row keeps its first line.
    int line = 1, rowLine = 1;
    bool quoted = false, cellStarted = false;
    auto endRow = [&] {
        row << cell;
        rows << row;
        lines << rowLine;
        row.clear();
        cell.clear();
        cellStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                // Inside quotes, a doubled quote is one literal quote. For example, "a""b" gives
                // a"b.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) { cell += ch; ++i; }
                else quoted = false;
            } else {
                if (ch == QLatin1Char('\n')) ++line;
                cell += ch;
            }
            continue;
        }
        // A quote opens a quoted cell only at the start of the cell. After the closing quote,
        // cellStarted stays set, so text that follows is appended and a further quote is refused.
        if (ch == QLatin1Char('"') && !cellStarted) { quoted = true; cellStarted = true; }
        else if (ch == QLatin1Char(',')) {
            // This comma starts one more column: refused as the row grows, before a line
            // of commas costs more than it holds.
            if (row.size() + 2 > kMaxRecordColumns) tooWide(file, rowLine);
            row << cell;
            cell.clear();
            cellStarted = false;
        }
        else if (ch == QLatin1Char('\r')) continue;
        else if (ch == QLatin1Char('\n')) { endRow(); rowLine = ++line; }
        else if (ch == QLatin1Char('"')) throw CliError(QStringLiteral("%1:%2：引号只能出现在用引号括起的值中").arg(file).arg(line));
        else { cell += ch; cellStarted = true; }
    }
    if (quoted) throw CliError(QStringLiteral("%1:%2：引号没有结束").arg(file).arg(rowLine));
    // A last row with no trailing newline is still kept. A final newline adds no empty row.
    if (cellStarted || !row.isEmpty() || !cell.isEmpty()) endRow();
    return recordsOfTable(file, rows, lines);
}

QList<InputRecord> readRecords(const QString& file, const QByteArray* stdinData)
{
    QList<InputRecord> records;
    // "-" reads the given standard-input bytes as JSON only. A null pointer becomes empty input,
    // which is refused below as having no records.
    if (file == QLatin1String("-")) {
        records = parseJsonRecords(file, stdinData ? *stdinData : QByteArray());
    } else {
        // The type is chosen by suffix, regardless of case, after the file is checked to exist.
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (!QFileInfo(file).isFile()) throw CliError(QStringLiteral("%1：文件不存在").arg(file));
        if (suffix == QLatin1String("xlsx")) {
            const XlsxSheet sheet = readFirstXlsxSheet(file); // throws std::runtime_error
            records = recordsOfTable(file, sheet.rows, sheet.rowNumbers);
        } else {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) throw CliError(QStringLiteral("%1：无法读取文件：%2").arg(file, f.errorString()));
            const QByteArray data = f.readAll();
            if (suffix == QLatin1String("json")) records = parseJsonRecords(file, data);
            else if (suffix == QLatin1String("csv")) records = parseCsvRecords(file, data);
            else throw CliError(QStringLiteral("%1：只能读取 .json、.csv 或 .xlsx 文件").arg(file));
        }
    }
    // No reader may return an empty list; each one reaches this refusal.
    if (records.isEmpty()) throw CliError(QStringLiteral("%1：文件中没有记录").arg(file));
    return records;
}

namespace {

// The names of allowed each name stands for, in the order of the names (a QVariantMap's
// keys or a table's titles); refuses the first unknown name and a second one for the same
// field, in the order of the names sorted.
QHash<QString, QString> spellings(const InputRecord& record, QStringList names, const QStringList& allowed)
{
    // Names are sorted first, so the first refusal is the same whatever order the map or table
    // gave them in. Matching ignores case. For example, "spcode" and "SPCODE" both become SpCode,
    // and the second of them in sorted order is refused as a repeat.
    std::sort(names.begin(), names.end());
    QHash<QString, QString> out;
    QSet<QString> taken;
    for (const QString& n : names) {
        QString name;
        for (const QString& a : allowed)
            if (a.compare(n, Qt::CaseInsensitive) == 0) name = a;
        if (name.isEmpty())
            throw CliError(QStringLiteral("%1：未知字段（可用字段：%2）").arg(record.where(n), allowed.join(QStringLiteral("、"))));
        if (taken.contains(name)) throw CliError(QStringLiteral("%1：字段重复").arg(record.where(n)));
        taken.insert(name);
        out.insert(n, name);
    }
    return out;
}

// A table's titles are checked and respelled once for all its rows: the last table seen
// is remembered with what it became.
struct SpelledTitles {
    QHash<QString, QString> spelling;
    std::shared_ptr<const QStringList> titles;
};
SpelledTitles spelledTitles(const InputRecord& record, const QStringList& allowed)
{
    // A weak_ptr does not keep an old table alive, and once the table is freed lock gives null,
    // which never equals a row's titles. The allowed list is compared as well, so a different
    // caller works out the spelling again. A refusal throws before the cache is written, so the
    // next row of that table is checked and refused again.
    static thread_local std::weak_ptr<const QStringList> lastFrom;
    static thread_local QStringList lastAllowed;
    static thread_local SpelledTitles last;
    if (lastFrom.lock() == record.titles && lastAllowed == allowed) return last;
    SpelledTitles out;
    out.spelling = spellings(record, *record.titles, allowed);
    QStringList titles;
    for (const QString& t : *record.titles) titles << out.spelling.value(t);
    // When nothing was renamed the same pointer is kept. Otherwise one renamed list is made and,
    // through the cache, shared by every later row of the table.
    out.titles = titles == *record.titles ? record.titles : std::make_shared<const QStringList>(titles);
    lastFrom = record.titles;
    lastAllowed = allowed;
    last = out;
    return out;
}

} // namespace

void checkColumns(InputRecord& record, const QStringList& allowed)
{
    QHash<QString, QString> spelling;
    if (record.titles) {
        // A row's cells are under its table's titles.
        const SpelledTitles t = spelledTitles(record, allowed);
        spelling = t.spelling;
        record.titles = t.titles;
    } else {
        // JSON records check their own keys, since each object may name different fields.
        spelling = spellings(record, record.fields.keys(), allowed);
    }
    QVariantMap renamed;
    // spellings refuses unknown names and repeats, so every key has a distinct allowed spelling
    // and no value is lost.
    for (auto it = record.fields.cbegin(); it != record.fields.cend(); ++it) renamed.insert(spelling.value(it.key()), it.value());
    record.fields = renamed;
}

void checkColumns(QList<InputRecord>& records, const QStringList& allowed)
{
    // Stops at the first refusal; records before it have already been renamed.
    for (InputRecord& r : records) checkColumns(r, allowed);
}

} // namespace kv::cli
