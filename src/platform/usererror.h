#pragma once

#include <QString>
#include <stdexcept>

// Base of the failures that carry a message meant for the user (a file that cannot be read, a request that failed).
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    // The message in a form ready to show.
    QString message() const { return message_; }

private:
    QString message_;
};
