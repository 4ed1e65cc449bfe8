/*
 * Records what rules hand this prompter. Warnings and errors become the last refusal, other
 * messages become notes, and each question is kept with the run's answer. An input box always
 * counts as cancelled.
 */
#include "cli/CliPrompter.h"

namespace kv::cli {

void CliPrompter::show(Kind kind, const QString& text, const QString&)
{
    if (kind == Kind::Warning || kind == Kind::Error)
        m_lastRefusal = text;
    else
        m_notes << text;
}

bool CliPrompter::askYesNo(const QString& text, const QString&)
{
    m_questions << text + (m_answerYes ? QStringLiteral(" → 是") : QStringLiteral(" → 否"));
    return m_answerYes;
}

std::optional<QString> CliPrompter::inputText(const QString&, const QString&, const QString&, bool)
{
    return std::nullopt;
}

void CliPrompter::clear()
{
    m_lastRefusal.clear();
    m_notes.clear();
    m_questions.clear();
}

} // namespace kv::cli
