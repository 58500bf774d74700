// The error record of the quiet policy.
#include "importers/alembic/archive/ErrorPolicy.h"

namespace Veltra::abc {

bool ErrorHandler::valid() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mText.empty();
}

std::string ErrorHandler::errorText() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mText;
}

void ErrorHandler::record(const std::string& text) {
    std::lock_guard<std::mutex> lock(mLock);
    if (mText.empty()) mText = text.empty() ? std::string("unknown Alembic error") : text;
}

}  // namespace Veltra::abc
