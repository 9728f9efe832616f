#pragma once

#include "usererror.h"

#include <QByteArray>
#include <QString>

// A citation that could not be handed to LyX; the message names the pipe and what to do.
class LyXPipeError : public UserError {
public:
    enum class Cause {
        ControlCharacter, // the key holds a control character, which would break LyX's one-line command
        Missing,          // the pipe does not exist (LyX's server is not set up)
        NotPipe,          // the path is something else than a named pipe
        NotRunning,       // no program reads the pipe
        Full,             // the pipe takes nothing more: LyX does not read it
        Failed,           // the system refused for another reason
    };
    LyXPipeError(Cause cause, const QString& message) : UserError(message), cause_(cause) {}
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

// Sends commands to a running LyX through its server pipe. The pipe is written with plain system calls: it is
// never created, nothing waits for a LyX that does not read, and no shell sees the command.
class LyXPipe {
public:
    // The pipe LyX reads: ".lyx/lyxpipe.in" in the home folder.
    static QString defaultPath();
    // The command line that inserts a citation of the key (UTF-8), ended by LF. Throws LyXPipeError when the key
    // holds a control character; every other byte stays as it is.
    static QByteArray citationLine(const QByteArray& key);
    // Writes the line into the pipe in one write. Throws LyXPipeError.
    static void send(const QString& pipePath, const QByteArray& line);
};
