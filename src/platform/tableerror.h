#pragma once

#include "usererror.h"

#include <exception>

// A failure of the record table or its file, with a message a user can act on.
class TableError : public UserError {
public:
    using UserError::UserError;
};

// Thrown by an event handler to cancel the operation that called it without any message.
class AbortOperation : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
