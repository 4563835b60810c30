#pragma once

// The transfer time-out of every request NAManager starts: a transfer that moves no
// byte for this long is aborted and ends as a failed request. Every byte sent or
// received restarts the clock, so an upload or download that keeps moving runs as long
// as it needs. GUI thread only.
namespace TransferTimeout {

// Room for a slow mobile link and a busy server, short enough that a user is not left
// before a dead button for long.
constexpr int kDefaultMs = 30000;

// The time-out of requests started from now on; tests shorten it. 0 restores kDefaultMs.
void setMs(int ms);
int ms();

} // namespace TransferTimeout
