#pragma once
#include <QByteArray>
#include <QStringList>
#include <QTextStream>
#include <QIODevice>
#include <functional>
#include <memory>

namespace kv { class Tdm; }

namespace kv::cli {

class Session;

// Where a run of the command line reads and writes: the program passes its standard
// streams, tests pass strings.
struct CliIo {
    QTextStream& out;
    QTextStream& err;
    // Standard input, read when a command names the file "-".
    std::function<QByteArray()> readStdin;
    // A data module already connected to the account set (tests, benchmarks): commands use
    // it instead of opening the set named by --home and --set. The login still applies.
    Tdm* connected = nullptr;
    // A session already logged in (the lines of a batch): commands use it as it is.
    Session* session = nullptr;
    // Standard input as a stream, for inputs too long to hold; when empty, readStdin's bytes.
    std::function<std::unique_ptr<QIODevice>()> openStdin;
};

// Runs one command line (arguments[0] is the program name) and returns the exit code:
// 0 done, 1 failed, 2 wrong usage, 3 refused (login, rights, a rule). A failure prints
// one line on err; output goes to out. Never throws.
int runCli(const QStringList& arguments, CliIo& io);

} // namespace kv::cli
