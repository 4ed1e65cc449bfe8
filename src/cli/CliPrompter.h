#pragma once
#include "common/Prompter.h"


namespace kv::cli {

// The prompter of the command line: nobody is there to click. Rules return their refusals
// and questions instead of showing them, so a command answers those itself; what still
// reaches a prompter is answered as a person would who cannot see it: a question by the
// --yes choice of the run (No by default), an input box as cancelled.
class CliPrompter : public Prompter {
public:
    explicit CliPrompter(bool answerYes = false) : m_answerYes(answerYes) {}

    void show(Kind, const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return m_answerYes; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString directory(const QString&, const QString&) override { return {}; }

    // Whether the run answers questions Yes (--yes); commands that ask a rule's questions
    // themselves answer them so.
    bool answerYes() const { return m_answerYes; }

private:
    bool m_answerYes;
};

} // namespace kv::cli
