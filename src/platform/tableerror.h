#pragma once

#include <QString>
#include <stdexcept>

// A failure of the record table or its file, with a message a user can act on.
class TableError : public std::runtime_error {
public:
    explicit TableError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    // The message in a form ready to show.
    QString message() const { return message_; }

private:
    QString message_;
};

// Thrown by an event handler to cancel the operation that called it without any message.
class AbortOperation : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
