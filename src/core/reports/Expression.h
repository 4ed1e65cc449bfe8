#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace kv::reports {

class DataSet;

// What the names of an expression stand for while it is evaluated.
struct ExprEnv {
    const DataSet* master = nullptr; // "主表"
    const DataSet* detail = nullptr; // "从表"
    int masterRow = 0;
    int detailRow = -1;  // −1 outside the detail rows: detail fields read empty
    int line = 0;        // number of the detail or padding row being printed (1, 2, ...)
    int page = 0;
    int totalPages = 0;
    QHash<QString, QVariant> variables;     // by lower-case name: sumrow, companyname, ...
    QHash<QString, QString> namedFormats;   // "MoneySet" → "0.00"
};

// One expression of a report text, the part between brackets:
//
//   主表.BillCode   从表.金额   从表."规格 型号"      fields by column name or caption
//   CompanyName  SumRow  RecordCount  Page  TotalPages  Line  Date  Time   variables
//   12.5  '文字'  "文字"  true                                              literals
//   + - * /   = <> < > <= >=   and or not   ( )                             operators
//   SmallToBig(x)  FormatFloat('0.00', x)  FormatDateTime('yyyy-mm-dd', d)  DateToStr(d)
//   Sum(x) Avg(x) Min(x) Max(x) Count() Count(x)    over all rows of "从表"
//   IIf(c, a, b)  Trim(s)  Round(x, n)  Abs(x)
//
// Names of variables and functions ignore case. Numbers are Currency (4 decimals).
class Expression {
public:
    struct Node;

    // Throws ReportError with the position of a syntax error.
    static Expression parse(const QString& source);
    // Resolves field and variable names against env; throws ReportError for an unknown
    // data set, field or variable. Must be called before evaluate.
    void bind(const ExprEnv& env);
    // Throws ReportError when a value does not fit an operator ("abc" * 2).
    QVariant evaluate(ExprEnv& env) const;

    const QString& source() const { return m_source; }

    // Names the expression language knows, for the designer's lists.
    static QStringList functionNames();
    static QStringList pageVariableNames(); // Page, TotalPages, Line, Date, Time

private:
    QString m_source;
    std::shared_ptr<Node> m_root;
};

} // namespace kv::reports
