#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

using namespace platform;

namespace {

// Long enough that a waiter only comes back through a press or a wake; a lost
// signal shows as a hang, caught by the test run's time limit.
constexpr std::nullopt_t forever = std::nullopt;  // a wait without a deadline

KeyPress typed(char c) { return {std::string(1, c), 0}; }
KeyPress function_key(int number) { return {key::function(number), number}; }

TEST(KeyboardCodes, ExtendedAndFunctionKeys) {
    using namespace std::string_literals;
    EXPECT_EQ(key::extended('H'), "\0H"s);
    EXPECT_EQ(key::extended('P'), "\0P"s);
    const std::pair<int, std::string> cases[] = {
        {1, "\0;"s},     {2, "\0<"s},     {4, "\0>"s}, {5, "\0?"s}, {10, "\0D"s},
        {11, "\0\x85"s}, {12, "\0\x86"s}, {0, ""s},    {13, ""s},   {-1, ""s},
    };
    for (const auto& [number, code] : cases) EXPECT_EQ(key::function(number), code) << number;
}

TEST(KeyboardRing, HoldsSixteenAndDropsTheRest) {
    Keyboard keyboard;
    for (char c = 'a'; c < 'a' + 17; ++c) keyboard.press(typed(c));
    for (char c = 'a'; c < 'a' + 16; ++c) EXPECT_EQ(keyboard.take(), std::string(1, c));
    EXPECT_EQ(keyboard.take(), std::nullopt);  // the 17th found the ring full

    keyboard.press(typed('x'));  // room again once taken
    keyboard.press({"", 0});     // a press without a code is nothing
    EXPECT_EQ(keyboard.take(), "x");
    EXPECT_EQ(keyboard.take(), std::nullopt);

    keyboard.press(typed('y'));
    keyboard.drop_typed();
    EXPECT_EQ(keyboard.take(), std::nullopt);
}

TEST(KeyboardTraps, CountedOnlyWhenOnAndBound) {
    Keyboard keyboard;
    keyboard.set_trap_on(2, true);
    keyboard.press(function_key(2));  // on but not bound: an ordinary extended key
    keyboard.set_trap_bound(4);
    keyboard.press(function_key(4));  // bound but not on
    EXPECT_FALSE(keyboard.has_trapped());
    EXPECT_EQ(keyboard.take(), key::function(2));
    EXPECT_EQ(keyboard.take(), key::function(4));

    keyboard.set_trap_bound(2);
    keyboard.press(function_key(2));
    EXPECT_TRUE(keyboard.has_trapped());
    EXPECT_EQ(keyboard.take(), std::nullopt);  // a trapped key never reaches the ring
    EXPECT_EQ(keyboard.take_trapped(), 2);
    EXPECT_EQ(keyboard.take_trapped(), 0);
}

TEST(KeyboardTraps, LowestKeyFirstOnePressAtATime) {
    Keyboard keyboard;
    for (int key : {1, 2, 4, 5}) {
        keyboard.set_trap_bound(key);
        keyboard.set_trap_on(key, true);
    }
    for (int key : {5, 2, 4, 1, 2, 5}) keyboard.press(function_key(key));
    for (int expected : {1, 2, 2, 4, 5, 5, 0}) EXPECT_EQ(keyboard.take_trapped(), expected);
    EXPECT_FALSE(keyboard.has_trapped());
}

TEST(KeyboardTraps, SwitchingAndBindingDropCountedPresses) {
    Keyboard keyboard;
    for (int key : {1, 2, 5}) {
        keyboard.set_trap_bound(key);
        keyboard.set_trap_on(key, true);
        keyboard.press(function_key(key));
        keyboard.press(function_key(key));
    }
    keyboard.set_trap_on(1, false);
    keyboard.set_trap_bound(2);
    keyboard.set_trap_on(5, true);  // switching on again drops too
    EXPECT_FALSE(keyboard.has_trapped());
    EXPECT_EQ(keyboard.take_trapped(), 0);

    keyboard.press(function_key(1));  // off again: the key reaches the ring
    EXPECT_EQ(keyboard.take(), key::function(1));
    // Out-of-range key numbers are ignored.
    keyboard.set_trap_on(0, true);
    keyboard.set_trap_on(13, true);
    keyboard.set_trap_bound(-1);
    EXPECT_EQ(keyboard.take_trapped(), 0);
}

TEST(KeyboardWait, ReturnsAtOnceWhenSomethingWaits) {
    Keyboard keyboard;
    keyboard.press(typed('a'));
    keyboard.wait(forever);
    keyboard.set_trap_bound(1);
    keyboard.set_trap_on(1, true);
    keyboard.press(function_key(1));
    keyboard.take();
    keyboard.wait(forever);
    EXPECT_EQ(keyboard.take_trapped(), 1);
    keyboard.wait(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));  // nothing waiting: the time runs out
}

// One thread types, another waits for every key; each key is pressed after the last was
// taken, so none is dropped and all arrive in order.
TEST(KeyboardWait, PressesWakeAWaitingThread) {
    Keyboard keyboard;
    constexpr int keys = 300;
    std::atomic<int> taken{0};
    std::string received;
    std::thread reader([&] {
        while (taken.load() < keys) {
            keyboard.wait(forever);
            while (auto code = keyboard.take()) {
                received += *code;
                ++taken;
            }
        }
    });
    std::string sent;
    for (int i = 0; i < keys; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        sent += c;
        keyboard.press(typed(c));
        while (taken.load() <= i) std::this_thread::yield();
    }
    reader.join();
    EXPECT_EQ(received, sent);
}

// A wait for the timer's next step leaves typed keys in the ring, and a wait whose
// planner cannot run a handler yet leaves presses counted: neither ends it at once.
TEST(KeyboardWait, EndsOnlyOnWhatItWaitsFor) {
    Keyboard keyboard;
    keyboard.set_trap_bound(2);
    keyboard.set_trap_on(2, true);
    keyboard.press(typed('a'));
    keyboard.press(function_key(2));
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(30);
    keyboard.wait(start + limit, {.typed = false, .trapped = false});
    EXPECT_GE(std::chrono::steady_clock::now() - start, limit);
    EXPECT_EQ(keyboard.take_trapped(), 2);

    // A press of the kind that is waited for ends it; the typed key still waits.
    std::thread typist([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        keyboard.press(function_key(2));
    });
    keyboard.wait(forever, {.typed = false, .trapped = true});
    typist.join();
    EXPECT_EQ(keyboard.take_trapped(), 2);
    EXPECT_EQ(keyboard.take(), "a");
}

TEST(KeyboardWait, TrappedPressAndStoppedWaitsEndAWait) {
    Keyboard keyboard;
    keyboard.set_trap_bound(5);
    keyboard.set_trap_on(5, true);
    std::thread trapped([&] { keyboard.wait(forever); });
    keyboard.press(function_key(5));
    trapped.join();
    EXPECT_EQ(keyboard.take_trapped(), 5);

    // Once waits are stopped, every wait ends at once, also one that begins later.
    keyboard.stop_waits();
    keyboard.wait(forever);
}

}  // namespace
