// Cancelable: the flag pointer is optional and a flag raised on another thread is seen.
#include <gtest/gtest.h>

#include <thread>

#include "foundation/Cancelable.h"

TEST(Cancelable, WithoutFlagIsNeverCanceled) {
    Cancelable plain;
    EXPECT_FALSE(plain.isCanceled());
}

TEST(Cancelable, SeesFlagRaisedOnAnotherThread) {
    bool flag = false;
    Cancelable work(&flag);
    EXPECT_FALSE(work.isCanceled());
    std::thread other([&] { Cancelable::raise(&flag); });
    other.join();
    EXPECT_TRUE(work.isCanceled());
    Cancelable::lower(&flag);
    EXPECT_FALSE(work.isCanceled());
}
