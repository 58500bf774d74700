// The container library's exception; constructing one logs its message as an error.
#pragma once

#include "package/base/mString.h"

class mException {
public:
    explicit mException(const mString& message);
    explicit mException(const char* message);

    const mString& message() const { return message_; }

private:
    mString message_;
};

class mQueueEmptyException : public mException {
public:
    using mException::mException;
};
