/*
 * Parses a report expression into a tree of nodes, binds its field and variable names against an
 * environment, and evaluates it against the current rows. The Parser tokenizes the whole text
 * first, then descends by precedence: or, and, not, a single comparison, + and -, * and /, unary
 * sign, then primaries. bindNode resolves each field to a data set and column and each variable to
 * a page variable or an environment variable, and clears cached aggregates. Evaluator then walks
 * the bound tree against ExprEnv. Parse, bind and evaluate have to run in that order, since an
 * unbound field throws when evaluated.
 */
#include "reports/Expression.h"

#include "app/AppContext.h"
#include "common/MoneyToChinese.h"
#include "reports/DataSet.h"
#include "reports/ReportError.h"
#include "reports/ReportValue.h"

#include <QDateTime>
#include <algorithm>
#include <optional>
#include <vector>

namespace kv::reports {

namespace {

enum class Tok { End, Number, String, Ident, Op, LParen, RParen, Comma, Dot };

struct Token {
    Tok type = Tok::End;
    QString text;
    int pos = 0; // 1-based character position, for messages
};

enum class Fn { SmallToBig, FormatFloat, FormatDateTime, DateToStr, Sum, Avg, Min, Max, Count, IIf, Trim, Round, Abs };

struct FnDef {
    const char* name;
    Fn fn;
    int minArgs;
    int maxArgs;
};

// Names are matched without regard to case. Argument counts are checked after parsing, so Count()
// and Count(x) are both accepted, and Round takes one or two arguments.
const FnDef kFunctions[] = {
    {"SmallToBig", Fn::SmallToBig, 1, 1}, {"FormatFloat", Fn::FormatFloat, 2, 2},
    {"FormatDateTime", Fn::FormatDateTime, 2, 2}, {"DateToStr", Fn::DateToStr, 1, 1},
    {"Sum", Fn::Sum, 1, 1}, {"Avg", Fn::Avg, 1, 1}, {"Min", Fn::Min, 1, 1}, {"Max", Fn::Max, 1, 1},
    {"Count", Fn::Count, 0, 1}, {"IIf", Fn::IIf, 3, 3}, {"Trim", Fn::Trim, 1, 1},
    {"Round", Fn::Round, 1, 2}, {"Abs", Fn::Abs, 1, 1}};

// Variables whose value changes while the report is laid out.
enum class DynVar { None, Page, TotalPages, Line, Date, Time };

// Keys are lower case because bindNode lowers a name before the lookup. The tokenizer keeps a
// trailing '#' in a name, so Page# and page both mean the page number.
const QHash<QString, DynVar>& dynamicVariables()
{
    static const QHash<QString, DynVar> m = {
        {QStringLiteral("page"), DynVar::Page}, {QStringLiteral("page#"), DynVar::Page},
        {QStringLiteral("totalpages"), DynVar::TotalPages}, {QStringLiteral("totalpages#"), DynVar::TotalPages},
        {QStringLiteral("line"), DynVar::Line}, {QStringLiteral("line#"), DynVar::Line},
        {QStringLiteral("date"), DynVar::Date}, {QStringLiteral("time"), DynVar::Time}};
    return m;
}

// These are Unicode letters, so Chinese names tokenize as identifiers.
bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

} // namespace

// One node of the tree. The parser fills kind, value, name, dataset, pos, args and fn; bindNode
// fills the bound members below. Copies of an Expression share the same nodes.
struct Expression::Node {
    enum Kind { Const, Field, Var, Neg, Not, Bin, Call } kind = Const;
    QVariant value;      // Const
    QString name;        // Field: column; Var: variable; Bin: operator; Call: function
    QString dataset;     // Field
    int pos = 0;
    std::vector<std::unique_ptr<Node>> args;
    Fn fn = Fn::Sum;
    // Bound
    int ds = -1;         // 0 master, 1 detail
    int column = -1;
    DynVar dyn = DynVar::None;
    QString varKey;
    // Filled by the first evaluation of an aggregate and kept until the next bind, so the detail
    // rows must not change between the two without a new bind.
    mutable std::optional<QVariant> cache; // aggregates over the detail rows
};

namespace {

using Node = Expression::Node;
using NodePtr = std::unique_ptr<Node>;

// The constructor tokenizes the whole text, throwing on a bad character or an unclosed quote,
// before parse runs. m_pos then only moves forward, and an End token always closes m_tokens.
class Parser {
public:
    explicit Parser(const QString& src) : m_src(src) { tokenize(); }

    NodePtr parse()
    {
        // Only the End token is present when the text is empty or all spaces.
        if (m_tokens.front().type == Tok::End) fail(1, QStringLiteral("表达式为空"));
        NodePtr n = parseOr();
        // Anything left after a complete expression fails. In a < b < c the second < is left over,
        // because a comparison does not chain.
        if (peek().type != Tok::End) fail(peek().pos, QStringLiteral("多余的“%1”").arg(peek().text));
        return n;
    }

private:
    // Every parse error goes through here as a ReportError that quotes the whole text and the
    // 1-based character position.
    [[noreturn]] void fail(int pos, const QString& what) const
    {
        throw ReportError(QStringLiteral("表达式“%1”第 %2 个字符处%3。").arg(m_src).arg(pos).arg(what));
    }

    void tokenize()
    {
        int i = 0;
        const int n = int(m_src.size());
        while (i < n) {
            const QChar c = m_src[i];
            const int pos = i + 1;
            if (c.isSpace()) { ++i; continue; }
            // A number runs over digits and dots, so 1.2.3 becomes one token and is rejected later
            // in parsePrimary. A leading dot does not start a number.
            if (c.isDigit()) {
                int j = i;
                while (j < n && (m_src[j].isDigit() || m_src[j] == QLatin1Char('.'))) ++j;
                m_tokens.push_back({Tok::Number, m_src.mid(i, j - i), pos});
                i = j;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                QString s;
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    if (m_src[j] == c) {
                        if (j + 1 < n && m_src[j + 1] == c) { s += c; j += 2; continue; }
                        closed = true;
                        ++j;
                        break;
                    }
                    s += m_src[j++];
                }
                if (!closed) fail(pos, QStringLiteral("文字缺少结尾的引号 %1").arg(c));
                m_tokens.push_back({Tok::String, s, pos});
                i = j;
            } else if (isIdentStart(c)) {
                int j = i;
                while (j < n && isIdentChar(m_src[j])) ++j;
                if (j < n && m_src[j] == QLatin1Char('#')) ++j; // Page#, TotalPages#
                m_tokens.push_back({Tok::Ident, m_src.mid(i, j - i), pos});
                i = j;
            } else {
                // Two-character operators are tried first, so <= is not read as < then =.
                const QString two = m_src.mid(i, 2);
                if (two == QLatin1String("<=") || two == QLatin1String(">=") || two == QLatin1String("<>")
                    || two == QLatin1String("!=") || two == QLatin1String("==") || two == QLatin1String("&&")
                    || two == QLatin1String("||")) {
                    m_tokens.push_back({Tok::Op, two, pos});
                    i += 2;
                    continue;
                }
                Tok t = Tok::Op;
                switch (c.unicode()) {
                case '(': t = Tok::LParen; break;
                case ')': t = Tok::RParen; break;
                case ',': t = Tok::Comma; break;
                case '.': t = Tok::Dot; break;
                case '+': case '-': case '*': case '/': case '=': case '<': case '>': break;
                // Any other character, such as a lone ! or &, stops the parse here.
                default: fail(pos, QStringLiteral("不认识的符号“%1”").arg(c));
                }
                m_tokens.push_back({t, QString(c), pos});
                ++i;
            }
        }
        // A chain of operators grows the tree as deep as it is long.
        if (m_tokens.size() > kMaxTokens) fail(1, QStringLiteral("过长（超过 %1 个记号）").arg(kMaxTokens));
        // The End token's position lies just past the last character, so "incomplete" errors point
        // after the text.
        m_tokens.push_back({Tok::End, QStringLiteral("结尾"), n + 1});
    }

    static constexpr size_t kMaxTokens = 1000;
    // Current nesting depth, raised and lowered by Nesting.
    int m_depth = 0;

    const Token& peek() const { return m_tokens[m_pos]; }
    Token take() { return m_tokens[m_pos++]; }
    bool isOp(const char* op) const { return peek().type == Tok::Op && peek().text == QLatin1String(op); }
    // The keywords and, or and not are identifiers compared without case, so AND and And work too.
    bool isWord(const char* w) const { return peek().type == Tok::Ident && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }

    // Callers build these in a loop, so a + b + c groups to the left as (a + b) + c.
    NodePtr binary(const QString& op, NodePtr a, NodePtr b, int pos)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Bin;
        n->name = op;
        n->pos = pos;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    // Every nesting (brackets, arguments, "not", a sign) passes through here or parseUnary:
    // a template's expression is outside input, and unbounded nesting would exhaust the
    // stack of the parser and of every walk over the tree.
    struct Nesting {
        // Counts one level on entry and throws once the count passes kMaxDepth. The destructor
        // undoes the count, also when a throw unwinds.
        explicit Nesting(Parser& p) : parser(p)
        {
            if (++parser.m_depth > kMaxDepth) parser.fail(parser.peek().pos, QStringLiteral("嵌套超过 %1 层").arg(kMaxDepth));
        }
        ~Nesting() { --parser.m_depth; }
        Parser& parser;
    };
    static constexpr int kMaxDepth = 64;

    // Counted here because brackets and function arguments both re-enter through parseOr.
    NodePtr parseOr()
    {
        Nesting nesting(*this);
        NodePtr n = parseAnd();
        // or and || build the same node.
        while (isWord("or") || isOp("||")) {
            const int pos = take().pos;
            n = binary(QStringLiteral("or"), std::move(n), parseAnd(), pos);
        }
        return n;
    }

    NodePtr parseAnd()
    {
        NodePtr n = parseNot();
        while (isWord("and") || isOp("&&")) {
            const int pos = take().pos;
            n = binary(QStringLiteral("and"), std::move(n), parseNot(), pos);
        }
        return n;
    }

    NodePtr parseNot()
    {
        // not binds looser than a comparison, so not a = b means not (a = b). not not x nests, and
        // each level is counted.
        if (isWord("not")) {
            Nesting nesting(*this);
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->pos = take().pos;
            n->args.push_back(parseNot());
            return n;
        }
        return parseCompare();
    }

    NodePtr parseCompare()
    {
        NodePtr n = parseAdd();
        static const QStringList ops = {QStringLiteral("="), QStringLiteral("=="), QStringLiteral("<>"), QStringLiteral("!="),
                                        QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        // At most one comparison per level. == and != are folded into = and <>, so the evaluator
        // knows six comparison operators.
        if (peek().type == Tok::Op && ops.contains(peek().text)) {
            const Token t = take();
            QString op = t.text;
            if (op == QLatin1String("==")) op = QStringLiteral("=");
            if (op == QLatin1String("!=")) op = QStringLiteral("<>");
            n = binary(op, std::move(n), parseAdd(), t.pos);
        }
        return n;
    }

    NodePtr parseAdd()
    {
        NodePtr n = parseMul();
        while (isOp("+") || isOp("-")) {
            const Token t = take();
            n = binary(t.text, std::move(n), parseMul(), t.pos);
        }
        return n;
    }

    NodePtr parseMul()
    {
        NodePtr n = parseUnary();
        while (isOp("*") || isOp("/")) {
            const Token t = take();
            n = binary(t.text, std::move(n), parseUnary(), t.pos);
        }
        return n;
    }

    NodePtr parseUnary()
    {
        // Each minus becomes a Neg node and counts as nesting. A plus is dropped only once, so --x
        // works but ++x fails at the second +.
        if (isOp("-")) {
            Nesting nesting(*this);
            auto n = std::make_unique<Node>();
            n->kind = Node::Neg;
            n->pos = take().pos;
            n->args.push_back(parseUnary());
            return n;
        }
        if (isOp("+")) take();
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        // The token is taken before its kind is checked, so an operator or the End here fails at
        // its own position.
        const Token t = take();
        auto n = std::make_unique<Node>();
        n->pos = t.pos;
        switch (t.type) {
        case Tok::Number: {
            // The dot count is checked because a number token may hold several dots.
            const auto c = Currency::parse(t.text);
            if (!c || t.text.count(QLatin1Char('.')) > 1) fail(t.pos, QStringLiteral("数字“%1”无效").arg(t.text));
            n->value = number(*c);
            return n;
        }
        case Tok::String:
            n->value = t.text;
            return n;
        case Tok::LParen: {
            // A bracketed expression returns its inner node; no node records the brackets.
            NodePtr inner = parseOr();
            if (peek().type != Tok::RParen) fail(peek().pos, QStringLiteral("缺少“)”"));
            take();
            return inner;
        }
        case Tok::Ident:
            return parseName(t, std::move(n));
        default:
            fail(t.pos, t.type == Tok::End ? QStringLiteral("表达式不完整") : QStringLiteral("不应出现“%1”").arg(t.text));
        }
    }

    NodePtr parseName(const Token& t, NodePtr n)
    {
        // true and false, in any case, are constants, so they cannot name variables.
        if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) { n->value = true; return n; }
        if (t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) { n->value = false; return n; }
        // A dotted name is a field. The part before the dot names the data set, and bind checks
        // it.
        if (peek().type == Tok::Dot) {
            take();
            const Token f = take();
            // Quoted and numeric field names are allowed. Identifiers are joined on only when the
            // name began with a number: in 主表.1号 the tokens 1 and 号 give the field 1号.
            if (f.type != Tok::Ident && f.type != Tok::String && f.type != Tok::Number)
                fail(f.pos, QStringLiteral("“%1.”后面缺少字段名").arg(t.text));
            n->kind = Node::Field;
            n->dataset = t.text;
            n->name = f.text;
            // Field names may start with digits or hold several words joined without quotes.
            while (peek().type == Tok::Ident && f.type == Tok::Number) n->name += take().text;
            return n;
        }
        if (peek().type == Tok::LParen) {
            take();
            const FnDef* def = nullptr;
            // An unknown name fails here, before its arguments are read.
            for (const FnDef& d : kFunctions)
                if (t.text.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0) def = &d;
            if (!def) fail(t.pos, QStringLiteral("不认识的函数“%1”").arg(t.text));
            n->kind = Node::Call;
            n->fn = def->fn;
            n->name = QLatin1String(def->name);
            // Arguments are full expressions separated by commas. An empty list passes here and is
            // caught by the count check when the function needs arguments.
            if (peek().type != Tok::RParen) {
                n->args.push_back(parseOr());
                while (peek().type == Tok::Comma) {
                    take();
                    n->args.push_back(parseOr());
                }
            }
            if (peek().type != Tok::RParen) fail(peek().pos, QStringLiteral("缺少“)”"));
            take();
            const int argc = int(n->args.size());
            // Counts are checked after the closing bracket, so Round(1, 2, 3) reports the count
            // rather than a stray comma.
            if (argc < def->minArgs || argc > def->maxArgs) {
                const QString want = def->minArgs == def->maxArgs ? QString::number(def->minArgs)
                                                                  : QStringLiteral("%1 到 %2").arg(def->minArgs).arg(def->maxArgs);
                fail(t.pos, QStringLiteral("函数 %1 需要 %2 个参数，实际为 %3 个").arg(n->name, want).arg(argc));
            }
            return n;
        }
        // Any other bare name is a variable, resolved at bind.
        n->kind = Node::Var;
        n->name = t.text;
        return n;
    }

    QString m_src;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

// Bind and evaluation errors carry no position, only the expression text.
[[noreturn]] void evalFail(const QString& source, const QString& what)
{
    throw ReportError(QStringLiteral("表达式“%1”：%2。").arg(source, what));
}

// Children are bound first. Every node's cache is cleared, so aggregates recompute against the
// environment given now.
void bindNode(Node& n, const ExprEnv& env, const QString& src)
{
    n.cache.reset();
    for (auto& a : n.args) bindNode(*a, env, src);
    if (n.kind == Node::Field) {
        const QString d = n.dataset;
        const DataSet* ds = nullptr;
        // 主表 or master (any case) is the header set, index 0; 从表 or detail is the line set, index
        // 1.
        if (d == QStringLiteral("主表") || d.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0) { n.ds = 0; ds = env.master; }
        else if (d == QStringLiteral("从表") || d.compare(QLatin1String("detail"), Qt::CaseInsensitive) == 0) { n.ds = 1; ds = env.detail; }
        else evalFail(src, QStringLiteral("不认识的数据集“%1”，只能用“主表”或“从表”").arg(d));
        // A data set missing from env leaves the column at -1 and fails like an unknown field.
        // columnIndex accepts a caption as well as a name.
        n.column = ds ? ds->columnIndex(n.name) : -1;
        if (n.column < 0) evalFail(src, QStringLiteral("%1中没有字段“%2”").arg(n.ds == 0 ? QStringLiteral("主表") : QStringLiteral("从表"), n.name));
    } else if (n.kind == Node::Var) {
        const QString key = n.name.toLower();
        // Page variables come first. Any other name has to be in env.variables under its
        // lower-case form, or bind fails.
        n.dyn = dynamicVariables().value(key, DynVar::None);
        if (n.dyn == DynVar::None && !env.variables.contains(key)) evalFail(src, QStringLiteral("不认识的变量“%1”").arg(n.name));
        n.varKey = key;
    }
}

// Holds the environment by reference and changes only detailRow and line, which forEachDetailRow
// restores.
class Evaluator {
public:
    Evaluator(ExprEnv& env, const QString& src) : m_env(env), m_src(src) {}

    QVariant eval(const Node& n)
    {
        switch (n.kind) {
        case Node::Const: return n.value;
        case Node::Field: return field(n);
        case Node::Var: return variable(n);
        case Node::Neg: return number(-num(eval(*n.args[0])));
        case Node::Not: return !isTrue(eval(*n.args[0]));
        case Node::Bin: return binary(n);
        case Node::Call: return call(n);
        }
        return {};
    }

private:
    Currency num(const QVariant& v)
    {
        // Throws with the displayed value when toNumber rejects it, for example the text abc in an
        // arithmetic step.
        const auto c = toNumber(v);
        if (!c) evalFail(m_src, QStringLiteral("“%1”不是数字").arg(displayText(v)));
        return *c;
    }

    QVariant field(const Node& n)
    {
        if (n.column < 0) evalFail(m_src, QStringLiteral("字段“%1”未绑定").arg(n.name));
        if (n.ds == 0) {
            // A missing set or a row outside it yields null rather than an error, so a band
            // printed without rows shows blanks.
            if (!m_env.master || m_env.masterRow < 0 || m_env.masterRow >= m_env.master->rowCount()) return {};
            return m_env.master->value(m_env.masterRow, n.column);
        }
        if (!m_env.detail || m_env.detailRow < 0 || m_env.detailRow >= m_env.detail->rowCount()) return {};
        return m_env.detail->value(m_env.detailRow, n.column);
    }

    QVariant variable(const Node& n)
    {
        switch (n.dyn) {
        case DynVar::Page: return number(Currency::fromInt(m_env.page));
        case DynVar::TotalPages: return number(Currency::fromInt(m_env.totalPages));
        case DynVar::Line: return number(Currency::fromInt(m_env.line));
        // Date is today at midnight as a QDateTime, so the date functions accept it. Time is
        // already text.
        case DynVar::Date: return app::Clock::today().startOfDay();
        case DynVar::Time: return app::Clock::now().time().toString(QStringLiteral("hh:mm:ss"));
        case DynVar::None: break;
        }
        // Only reached for names that bind found in env.variables.
        return m_env.variables.value(n.varKey);
    }

    static int compare(const QVariant& a, const QVariant& b)
    {
        // Two date-times compare in time order. A number on either side compares numerically when
        // both sides convert. Anything else, a date against text included, compares as displayed
        // text using QString::compare.
        const bool aDate = a.metaType().id() == QMetaType::QDateTime, bDate = b.metaType().id() == QMetaType::QDateTime;
        if (aDate && bDate) {
            const QDateTime x = a.toDateTime(), y = b.toDateTime();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        if (isNumber(a) || isNumber(b)) {
            const auto x = toNumber(a), y = toNumber(b);
            if (x && y) return *x < *y ? -1 : (*y < *x ? 1 : 0);
        }
        return displayText(a).compare(displayText(b));
    }

    QVariant binary(const Node& n)
    {
        const QString& op = n.name;
        // and and or short-circuit: the right side is not evaluated when the left decides the
        // result, so its errors do not arise then.
        if (op == QLatin1String("and")) return isTrue(eval(*n.args[0])) && isTrue(eval(*n.args[1]));
        if (op == QLatin1String("or")) return isTrue(eval(*n.args[0])) || isTrue(eval(*n.args[1]));
        const QVariant a = eval(*n.args[0]);
        const QVariant b = eval(*n.args[1]);
        const QChar c = op[0];
        if (op.size() == 1 && (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/'))) {
            // A + with text on either side joins the displayed forms, so 'A' + 'B' gives AB.
            const bool text = a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString;
            if (c == QLatin1Char('+') && text) return displayText(a) + displayText(b);
            // -, *, / and a + between non-texts need numbers; any operand that toNumber rejects
            // throws through num.
            const Currency x = num(a), y = num(b);
            switch (c.unicode()) {
            case '+': return number(x + y);
            case '-': return number(x - y);
            case '*': return number(x * y);
            default: return number(x / y); // a division by 0 gives 0
            }
        }
        // Comparisons turn the three-way result of compare into a bool.
        const int r = compare(a, b);
        if (op == QLatin1String("=")) return r == 0;
        if (op == QLatin1String("<>")) return r != 0;
        if (op == QLatin1String("<")) return r < 0;
        if (op == QLatin1String(">")) return r > 0;
        if (op == QLatin1String("<=")) return r <= 0;
        return r >= 0;
    }

    // Evaluates f for every row of "从表", with Line following the row.
    template <typename F>
    void forEachDetailRow(F f)
    {
        // The row and line are saved and restored, so an aggregate inside a detail band leaves the
        // band's current row unchanged.
        const int savedRow = m_env.detailRow, savedLine = m_env.line;
        const int rows = m_env.detail ? m_env.detail->rowCount() : 0;
        for (int r = 0; r < rows; ++r) {
            m_env.detailRow = r;
            m_env.line = r + 1;
            f();
        }
        m_env.detailRow = savedRow;
        m_env.line = savedLine;
    }

    // Computed once per bind; the cached result serves every later row and page.
    QVariant aggregate(const Node& n)
    {
        if (n.cache) return *n.cache;
        // A total of a plain column of a long list comes from its source in one step.
        if (n.fn == Fn::Sum && n.args.size() == 1 && n.args[0]->kind == Node::Field && n.args[0]->ds == 1 && m_env.detail) {
            if (const auto total = m_env.detail->columnSum(n.args[0]->column)) {
                n.cache = number(*total);
                return *n.cache;
            }
        }
        Currency sum;
        int count = 0;
        std::optional<QVariant> best;
        forEachDetailRow([&] {
            // Count() with no argument sees true on every row and so counts the rows.
            const QVariant v = n.args.empty() ? QVariant(true) : eval(*n.args[0]);
            switch (n.fn) {
            case Fn::Count:
                // Count skips nulls and empty texts, so the rows 'a', '' and null give 1.
                if (!v.isNull() && !(v.metaType().id() == QMetaType::QString && v.toString().isEmpty())) ++count;
                break;
            case Fn::Sum:
            case Fn::Avg:
                // Sum and Avg take every row, so one value num rejects throws. Avg divides by the
                // number of rows seen.
                sum += num(v);
                ++count;
                break;
            default: // Min, Max: nulls do not take part
                if (v.isNull()) break;
                // On a tie the first value is kept. Order is the same as for <, so mixed types
                // compare as text.
                if (!best || (n.fn == Fn::Min ? compare(v, *best) < 0 : compare(v, *best) > 0)) best = v;
                break;
            }
        });
        QVariant r;
        switch (n.fn) {
        case Fn::Count: r = number(Currency::fromInt(count)); break;
        case Fn::Sum: r = number(sum); break;
        // With no detail rows, Avg gives a default Currency instead of dividing by zero.
        case Fn::Avg: r = number(count ? sum / Currency::fromInt(count) : Currency()); break;
        // Min and Max over rows that are all null give null.
        default: r = best.value_or(QVariant()); break;
        }
        n.cache = r;
        return r;
    }

    QVariant call(const Node& n)
    {
        switch (n.fn) {
        case Fn::Sum: case Fn::Avg: case Fn::Min: case Fn::Max: case Fn::Count:
            return aggregate(n);
        case Fn::IIf:
            // IIf evaluates only the condition and the chosen branch.
            return isTrue(eval(*n.args[0])) ? eval(*n.args[1]) : eval(*n.args[2]);
        default:
            break;
        }
        QVariantList a;
        // Every other function evaluates all its arguments first, from left to right.
        for (const auto& arg : n.args) a << eval(*arg);
        switch (n.fn) {
        case Fn::SmallToBig: return MoneyToChinese(num(a[0]));
        // FormatFloat takes the format first and the number second.
        case Fn::FormatFloat: return num(a[1]).format(displayText(a[0]));
        case Fn::FormatDateTime: {
            // The format comes first here too. A null date gives empty text and any other non-date
            // throws. The format goes through qtDateFormat before QDateTime::toString.
            if (a[1].isNull()) return QString();
            if (a[1].metaType().id() != QMetaType::QDateTime) evalFail(m_src, QStringLiteral("“%1”不是日期").arg(displayText(a[1])));
            return a[1].toDateTime().toString(qtDateFormat(displayText(a[0])));
        }
        // DateToStr hands the yyyy-MM-dd format to displayText.
        case Fn::DateToStr: return displayText(a[0], QStringLiteral("yyyy-MM-dd"));
        case Fn::Trim: return displayText(a[0]).trimmed();
        // Places beyond 0..4 mean 0 or 4: clamped before the conversion to int.
        case Fn::Round: return number(num(a[0]).rounded(a.size() > 1 ? int(std::clamp(num(a[1]).toDouble(), -1.0, 4.0)) : 0));
        case Fn::Abs: return number(num(a[0]).abs());
        default: return {};
        }
    }

    ExprEnv& m_env;
    const QString& m_src;
};

} // namespace

// Bad text throws ReportError from the parser. The tree is held by shared_ptr, so copies of the
// Expression share its nodes and their aggregate caches.
Expression Expression::parse(const QString& source)
{
    Expression e;
    e.m_source = source;
    e.m_root = std::shared_ptr<Node>(Parser(source).parse().release());
    return e;
}

void Expression::bind(const ExprEnv& env)
{
    // A default Expression has no tree: bind does nothing, and evaluate returns null.
    if (m_root) bindNode(*m_root, env, m_source);
}

QVariant Expression::evaluate(ExprEnv& env) const
{
    if (!m_root) return {};
    // Each call builds a fresh Evaluator; the only part of the tree it changes is the aggregate
    // caches.
    return Evaluator(env, m_source).eval(*m_root);
}

QStringList Expression::functionNames()
{
    QStringList l;
    // Names in table order, spelled as the parser matches them.
    for (const FnDef& d : kFunctions) l << QLatin1String(d.name);
    return l;
}

QStringList Expression::pageVariableNames()
{
    // The '#' spellings the parser also accepts are not listed.
    return {QStringLiteral("Page"), QStringLiteral("TotalPages"), QStringLiteral("Line"), QStringLiteral("Date"), QStringLiteral("Time")};
}

} // namespace kv::reports
