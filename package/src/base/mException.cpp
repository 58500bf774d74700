/*
 * Both constructors store the message and send it to the shared logger at once, so creating an
 * exception already logs it.
 */
#include "package/base/mException.h"

#include "package/base/mLogger.h"

mException::mException(const mString& message) : message_(message) {
    mLogger::instance().log("ERROR", "mException", 42, "mException: %s", message_.c_str());
}

mException::mException(const char* message) : message_(message) {
    mLogger::instance().log("ERROR", "mException", 55, "mException: %s", message_.c_str());
}
