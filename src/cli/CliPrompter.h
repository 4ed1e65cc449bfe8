#pragma once
#include "common/Prompter.h"

#include <QStringList>

namespace kv::cli {

// The prompter of the command line: nobody is there to click, so every box is kept (a
// refusal shown by a core rule becomes the command's reason), every question is answered
// by the --yes choice of the run, No by default, and an input box counts as cancelled.
class CliPrompter : public Prompter {
public:
    explicit CliPrompter(bool answerYes = false) : m_answerYes(answerYes) {}

    void show(Kind kind, const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& defaultText,
                                     bool password) override;
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString directory(const QString&, const QString&) override { return {}; }

    // Whether the run answers questions Yes (--yes); commands that ask a rule's questions
    // themselves answer them so.
    bool answerYes() const { return m_answerYes; }
    // The last warning or error a rule showed; empty when none.
    QString lastRefusal() const { return m_lastRefusal; }
    // Tips and plain messages, in order (shown on standard output by the caller).
    const QStringList& notes() const { return m_notes; }
    // The questions asked and the answer given: "问题 → 是/否".
    const QStringList& questions() const { return m_questions; }
    void clear();

private:
    bool m_answerYes;
    QString m_lastRefusal;
    QStringList m_notes;
    QStringList m_questions;
};

} // namespace kv::cli
