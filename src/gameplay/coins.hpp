#pragma once
/// Coins as the store keeps them: a whole number in an int. Every change to a balance (a reward,
/// a fine, a purchase, a watched video) goes through `add_coins`, so a balance at the end of the
/// range stays there instead of wrapping round to the other end.

#include <algorithm>
#include <climits>

namespace busline {

/// A whole amount of coins held within what the store keeps.
inline int held_coins(double whole) {
    return static_cast<int>(std::clamp(whole, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

/// `balance` after `change`, held at the ends of the range.
inline int add_coins(int balance, double change) { return held_coins(static_cast<double>(balance) + change); }

}  // namespace busline
