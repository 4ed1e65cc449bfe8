#include "ScriptedPrompter.h"

namespace kv::test {

void ScriptedPrompter::show(Kind kind, const QString& text, const QString& title)
{
    messages.append({kind, title, text});
}

bool ScriptedPrompter::askYesNo(const QString& text, const QString& title)
{
    messages.append({Kind::Question, title, text});
    if (yesNo.empty()) return false;
    const bool a = yesNo.front();
    yesNo.pop_front();
    return a;
}

Prompter::Choice ScriptedPrompter::askYesNoCancel(const QString& text, const QString& title)
{
    messages.append({Kind::Question, title, text});
    if (choices.empty()) return Choice::No;
    const Choice c = choices.front();
    choices.pop_front();
    return c;
}

std::optional<QString> ScriptedPrompter::inputText(const QString& title, const QString& prompt, const QString& defaultText, bool)
{
    messages.append({Kind::Message, title, prompt});
    defaults << defaultText;
    if (inputs.empty()) return std::nullopt;
    std::optional<QString> a = std::move(inputs.front());
    inputs.pop_front();
    return a;
}

static QString popFile(std::deque<QString>& q)
{
    if (q.empty()) return {};
    QString f = q.front();
    q.pop_front();
    return f;
}

QString ScriptedPrompter::openFileName(const QString&, const QString&, const QString&) { return popFile(files); }
QString ScriptedPrompter::saveFileName(const QString&, const QString& dir, const QString&)
{
    proposedFiles << dir;
    return popFile(files);
}
QString ScriptedPrompter::directory(const QString&, const QString&) { return popFile(files); }

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Message& m : messages) out << m.text;
    return out;
}

} // namespace kv::test
