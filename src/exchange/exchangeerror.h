#pragma once

#include "ioerror.h"

// A file of the BibTeX exchange (the imported or exported file, the @string list, the preamble) that cannot be read
// or written; the message names the file and the reason.
class ExchangeError : public IoError {
public:
    using IoError::IoError;
};
