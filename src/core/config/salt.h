// The salt that hides prices and balances from a casual memory or file editor:
// a salted amount is the plain amount plus SALT. The configuration's car prices
// and the profile's gold and diamonds share it.
#pragma once

// Small enough that salted amounts up to a few million stay exact as floats.
constexpr int SALT = -20467;

// Plain whole amount of a salted float (the salt removed, then truncated).
inline int unsalted(float salted) { return static_cast<int>(salted - static_cast<float>(SALT)); }
