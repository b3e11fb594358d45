// Every change to a balance is held at the ends of what the store keeps: a reward on a full
// purse stays full, a fine on an empty one stays at the bottom, nothing wraps round.

#include <gtest/gtest.h>

#include <climits>

#include "src/gameplay/coins.hpp"

namespace busline {
namespace {

TEST(Coins, ChangesAreHeldAtTheEndsOfTheRange) {
    struct Case {
        int balance;
        double change;
        int after;
    };
    for (const Case& c : {
             Case{100, 5000, 5100},                      // a level's reward
             Case{2147480000, 5000, INT_MAX},            // a reward on a full purse
             Case{INT_MAX, 100, INT_MAX},                // a watched video
             Case{INT_MAX - 100, 100, INT_MAX},          // exactly to the top
             Case{600, -500, 100},                       // a speed camera's fine
             Case{INT_MIN + 100, -500, INT_MIN},         // a fine on a balance at the bottom
             Case{10000, -10000, 0},                     // a purchase with exactly the price
             Case{INT_MIN, -1e12, INT_MIN},
             Case{0, 1e12, INT_MAX},
         }) {
        EXPECT_EQ(add_coins(c.balance, c.change), c.after) << c.balance << " + " << c.change;
    }
    EXPECT_EQ(held_coins(1e300), INT_MAX);
    EXPECT_EQ(held_coins(-1e300), INT_MIN);
    EXPECT_EQ(held_coins(42.0), 42);
}

}  // namespace
}  // namespace busline
