// The error record of the quiet policy.
#include "importers/alembic/archive/ErrorPolicy.h"

namespace Veltra::abc {

// The mutex is not copied; errorText() takes the other's lock. mFailed is derived from mText,
// which must therefore be initialized first.
ErrorHandler::ErrorHandler(const ErrorHandler& other)
    : mPolicy(other.mPolicy), mText(other.errorText()), mFailed(!mText.empty()) {}

ErrorHandler& ErrorHandler::operator=(const ErrorHandler& other) {
    if (this == &other) return *this;
    // The text is fetched before locking this object, so two handlers assigned to each other never
    // hold both locks.
    std::string text = other.errorText();
    std::lock_guard<std::mutex> lock(mLock);
    mPolicy = other.mPolicy;
    mText = std::move(text);
    mFailed.store(!mText.empty(), std::memory_order_release);
    return *this;
}

std::string ErrorHandler::errorText() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mText;
}

void ErrorHandler::record(const std::string& text) {
    std::lock_guard<std::mutex> lock(mLock);
    // The first error is kept. Empty text is replaced because copies take non-empty text as the
    // sign of failure.
    if (mText.empty()) mText = text.empty() ? std::string("unknown Alembic error") : text;
    mFailed.store(true, std::memory_order_release);
}

}  // namespace Veltra::abc
