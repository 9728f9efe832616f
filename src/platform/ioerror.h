#pragma once

#include "usererror.h"

// A file that cannot be read or written, or whose content is malformed, with a message naming the file.
class IoError : public UserError {
public:
    using UserError::UserError;
    // A failure on fileName whose cause the system gave as reason; the message says both.
    IoError(const QString& message, const QString& fileName, const QString& reason)
        : UserError(message), fileName_(fileName), reason_(reason) {}
    // The file concerned, when the thrower named it apart from the message.
    QString fileName() const { return fileName_; }
    // The system's reason ("No space left on device"), when the failure came from a system call.
    QString reason() const { return reason_; }

private:
    QString fileName_;
    QString reason_;
};
