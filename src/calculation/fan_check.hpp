#pragma once
// Whether a fan covers a network, as the check calculations and their reports judge it.

namespace kvilon {

// The passport value (head or flow) against what the network needs, both as the user sees
// them: rounded to 3 decimals. A head typed exactly as the displayed loss is enough.
bool FanCovers(long double passport, long double needed);

// The head reserve in per cent of Poter, above it or below it as FanCovers decides (never
// negative); from the shown values. A network without losses has none: 0.
long double HeadReserve(long double fanHead, long double poter);

}  // namespace kvilon
