#pragma once
#include <QSet>
#include <QString>

namespace kv {

// What a rule says about a request, without showing anything itself: go on, a refusal
// naming the field to correct and the warning to show, or a question the caller must
// put to the user. A caller that got a question asks it and, on Yes, calls the rule
// again with the question's key among its answers; windows, the command line (--yes)
// and imports share the rules unchanged that way.
struct RuleResult {
    enum class Kind { Ok, Refused, Ask };
    Kind kind = Kind::Ok;
    QString field;   // Refused: the column of the field that gets the focus; may be empty
    QString message; // Refused: the warning; Ask: the question
    QString key;     // Ask: the key that answers it Yes on the next call
    int line = -1;   // the line of a bill or file the result is about (0-based); -1 for none

    static RuleResult ok() { return {}; }
    static RuleResult refuse(QString field, QString message) { return {Kind::Refused, std::move(field), std::move(message), {}}; }
    static RuleResult ask(QString key, QString question) { return {Kind::Ask, {}, std::move(question), std::move(key)}; }

    RuleResult atLine(int index) const { RuleResult r = *this; r.line = index; return r; }

    bool isOk() const { return kind == Kind::Ok; }
    bool refused() const { return kind == Kind::Refused; }
    bool asks() const { return kind == Kind::Ask; }
    // Something stops the request: a refusal or an unanswered question.
    explicit operator bool() const { return kind != Kind::Ok; }
};

// The keys of the questions a caller has answered Yes.
using Answers = QSet<QString>;

} // namespace kv
