#pragma once

#include <QString>
#include <stdexcept>

// A file that cannot be read or written, or whose content is malformed, with a message naming the file.
class IoError : public std::runtime_error {
public:
    explicit IoError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    // The message in a form ready to show.
    QString message() const { return message_; }

private:
    QString message_;
};
