/*
 * Answers the prompter calls from the queues a test fills in advance. Each call first records what
 * it would have shown, then takes the front of its queue. When that queue is empty it falls back
 * to a fixed answer: false, No, no input or an empty path.
 */
#include "ScriptedPrompter.h"

namespace kv::test {

void ScriptedPrompter::show(Kind kind, const QString& text, const QString& title)
{
    m_messages.append({kind, title, text});
}

bool ScriptedPrompter::askYesNo(const QString& text, const QString& title)
{
    m_messages.append({Kind::Question, title, text});
    // The question is already recorded, so an unscripted one still shows in m_messages.
    if (m_yesNo.empty()) return false;
    const bool a = m_yesNo.front();
    m_yesNo.pop_front();
    return a;
}

Prompter::Choice ScriptedPrompter::askYesNoCancel(const QString& text, const QString& title)
{
    m_messages.append({Kind::Question, title, text});
    if (m_choices.empty()) return Choice::No;
    const Choice c = m_choices.front();
    m_choices.pop_front();
    return c;
}

// The password flag is ignored. The prompt is stored as a Message, and the offered default is kept
// even when no answer is queued.
std::optional<QString> ScriptedPrompter::inputText(const QString& title, const QString& prompt, const QString& defaultText, bool)
{
    m_messages.append({Kind::Message, title, prompt});
    m_defaults << defaultText;
    if (m_inputs.empty()) return std::nullopt;
    std::optional<QString> a = std::move(m_inputs.front());
    m_inputs.pop_front();
    return a;
}

// The three file dialogs draw from this one queue in call order.
static QString popFile(std::deque<QString>& q)
{
    if (q.empty()) return {};
    QString f = q.front();
    q.pop_front();
    return f;
}

QString ScriptedPrompter::openFileName(const QString&, const QString&, const QString&) { return popFile(m_files); }
QString ScriptedPrompter::saveFileName(const QString&, const QString& dir, const QString&)
{
    m_proposedFiles << dir;
    return popFile(m_files);
}
QString ScriptedPrompter::directory(const QString&, const QString&) { return popFile(m_files); }

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Message& m : m_messages) out << m.text;
    return out;
}

} // namespace kv::test
