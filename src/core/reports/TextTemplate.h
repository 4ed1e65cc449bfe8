#pragma once
#include "reports/Expression.h"

#include <QList>
#include <QString>

namespace kv::reports {

// The text of a report object: literal text with expressions in brackets,
// "合计：[Sum(从表.金额)] 元". "[[" stands for a literal "["; a "]" outside brackets is
// literal. Quotes inside an expression may hold brackets.
class TextTemplate {
public:
    struct Part {
        QString literal;       // used when isExpression is false
        bool isExpression = false;
        Expression expression;
    };

    // Throws ReportError for an unclosed bracket or a bad expression.
    static TextTemplate parse(const QString& text);

    void bind(const ExprEnv& env);
    // Each expression's value goes through displayText with the object's format.
    QString evaluate(ExprEnv& env, const QString& format) const;

    bool isConstant() const { return m_parts.size() <= 1 && (m_parts.isEmpty() || !m_parts.front().isExpression); }
    const QList<Part>& parts() const { return m_parts; }

private:
    QList<Part> m_parts;
};

} // namespace kv::reports
