/*
 * Exercises UniqueAny through a fake int handle whose close function logs to g_closed and whose
 * invalid value is -1. It then checks the kernel and file handle wrappers against real handles.
 */
#include "win32/platform/unique_handle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace keltarn::win32 {
namespace {

// Every closeFake call in order; the fixture clears it before each of its tests.
std::vector<int> g_closed;

void closeFake(int handle) { g_closed.push_back(handle); }

// Supplies -1 as the value the fake handle kind treats as holding nothing.
int noFake() { return -1; }

using FakeHandle = UniqueAny<int, &closeFake, &noFake>;

class UniqueAnyTest : public ::testing::Test {
protected:
    void SetUp() override { g_closed.clear(); }
};

TEST_F(UniqueAnyTest, ClosesOnceWhenLeavingScope) {
    {
        FakeHandle handle(7);
        EXPECT_TRUE(handle);
        EXPECT_EQ(handle.get(), 7);
    }
    EXPECT_EQ(g_closed, std::vector<int>{7});
}

TEST_F(UniqueAnyTest, InvalidValueIsNeverClosed) {
    {
        FakeHandle empty;
        EXPECT_FALSE(empty);
    }
    { FakeHandle invalid(-1); }
    // Zero is a real handle for this kind, unlike the default "none" of most handle kinds.
    {
        FakeHandle zero(0);
        EXPECT_TRUE(zero);
    }
    // Of the three wrappers, only the one holding zero reached closeFake.
    EXPECT_EQ(g_closed, std::vector<int>{0});
}

TEST_F(UniqueAnyTest, MoveTransfersOwnership) {
    FakeHandle first(1);
    FakeHandle second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), 1);
    FakeHandle third(3);
    third = std::move(second);
    // Move-assigning into third closed its own 3 before it took over 1.
    EXPECT_EQ(g_closed, std::vector<int>{3});
    EXPECT_EQ(third.get(), 1);
    third = std::move(third);
    // Self-move assignment keeps the handle and closes nothing.
    EXPECT_EQ(third.get(), 1);
    third.reset();
    EXPECT_EQ(g_closed, (std::vector<int>{3, 1}));
}

TEST_F(UniqueAnyTest, ReleaseGivesUpWithoutClosing) {
    FakeHandle handle(5);
    EXPECT_EQ(handle.release(), 5);
    EXPECT_FALSE(handle);
    handle.reset(6);
    handle.reset(6 + 1);
    // reset(6) on an empty wrapper closed nothing; reset(7) then closed 6.
    EXPECT_EQ(g_closed, std::vector<int>{6});
    *handle.put() = 9;
    // put() closed the held 7 before handing out the storage that 9 was written to.
    EXPECT_EQ(g_closed, (std::vector<int>{6, 7}));
    EXPECT_EQ(handle.get(), 9);
}

TEST(UniqueHandle, ClosesAKernelHandle) {
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    const HANDLE raw = event.get();
    DWORD flags = 0;
    EXPECT_TRUE(GetHandleInformation(raw, &flags));
    event.reset();
    // Once closed, the raw value no longer names an open handle, so GetHandleInformation fails.
    EXPECT_FALSE(GetHandleInformation(raw, &flags));
}

TEST(UniqueFileHandle, TreatsInvalidHandleValueAsNone) {
    UniqueFileHandle file(CreateFileW(L"Z:\\keltarn\\no\\such\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(file);
    // The failed CreateFileW result is kept as it is; the wrapper only treats it as holding
    // nothing.
    EXPECT_EQ(file.get(), INVALID_HANDLE_VALUE);
}

}  // namespace
}  // namespace keltarn::win32
