#pragma once

#include "usererror.h"

// A file that cannot be read or written, or whose content is malformed, with a message naming the file.
class IoError : public UserError {
public:
    using UserError::UserError;
};
