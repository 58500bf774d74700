// How an archive's readers report errors: by throwing abc::Exception, or quietly, keeping the first error's
// text and answering with empty values, after which the archive is no longer valid().
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "importers/alembic/archive/Exception.h"

namespace Veltra::abc {

enum class ErrorPolicy { Throw, Quiet };

class ErrorHandler {
public:
    explicit ErrorHandler(ErrorPolicy policy = ErrorPolicy::Throw) : mPolicy(policy) {}
    // Copies take the policy and the recorded text, so that a wrapper copied from an invalid one stays invalid.
    ErrorHandler(const ErrorHandler& other);
    ErrorHandler& operator=(const ErrorHandler& other);

    ErrorPolicy policy() const { return mPolicy; }
    void setPolicy(ErrorPolicy policy) { mPolicy = policy; }
    bool valid() const { return !mFailed.load(std::memory_order_acquire); }
    // The first error recorded, empty while there is none.
    std::string errorText() const;
    void record(const std::string& text);

    // Runs f; under the quiet policy an abc::Exception it throws is recorded and fallback returned instead.
    template <typename T, typename F>
    T guard(T fallback, F&& f) const {
        if (mPolicy == ErrorPolicy::Throw) return f();
        try {
            return f();
        } catch (const Exception& e) {
            const_cast<ErrorHandler*>(this)->record(e.what());
            return fallback;
        }
    }

private:
    ErrorPolicy mPolicy;
    mutable std::mutex mLock;
    std::string mText;
    // Set once mText holds an error, so that valid() takes no lock.
    std::atomic<bool> mFailed{false};
};

}  // namespace Veltra::abc
